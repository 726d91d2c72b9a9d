// The fixed identity of the module: class IDs and the texts of the factory and class infos.
#pragma once

#include "vst3/vst/platform.h"

namespace saturate::identity {

inline constexpr vst::Uid component = vst::makeUid(0x8D3A1F52, 0x6C4B4E27, 0x9A1E5B73, 0x2F0C6D41);
inline constexpr vst::Uid controller = vst::makeUid(0x8D3A1F52, 0x6C4B4E27, 0x9A1E5B73, 0x2F0C6D42);

inline constexpr char vendor[] = "DUNVESK";
inline constexpr char name[] = "VESKaudio VANTORIX";
inline constexpr char vendorUrl[] = "https://dunvesk.example";
inline constexpr char componentCategory[] = "Audio Module Class";
inline constexpr char controllerCategory[] = "Component Controller Class";
inline constexpr char componentSubCategories[] = "Fx|Distortion";
inline constexpr char version[] = "0.1.14";
inline constexpr char sdkVersion[] = "VST 3.8.1";

}  // namespace saturate::identity
