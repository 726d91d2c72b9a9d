// What LV2 hosts know the plug-in by: its URIs (stable: hosts store them in sessions), names and
// vendor, and the URIs of its own state properties and messages. The names are those the VST 3
// module lists, so both formats appear alike.
#pragma once

namespace saturate::lv2 {

#define VANTORIX_LV2_URI "https://dunvesk.example/plugins/vantorix"

inline constexpr char pluginUri[] = VANTORIX_LV2_URI;
inline constexpr char stereoUri[] = VANTORIX_LV2_URI "#stereo";
inline constexpr char monoUri[] = VANTORIX_LV2_URI "#mono";
inline constexpr char presetUriBase[] = VANTORIX_LV2_URI "/presets#";

inline constexpr char stereoName[] = "VESKaudio VANTORIX";
inline constexpr char monoName[] = "VESKaudio VANTORIX Mono";
inline constexpr char vendor[] = "DUNVESK";
inline constexpr char vendorUrl[] = "https://dunvesk.example";
inline constexpr char licenceUri[] = "https://spdx.org/licenses/GPL-3.0-or-later";
inline constexpr char binaryName[] = "VANTORIX.so";
// The editor: one X11 UI for both plug-ins, in a library of its own.
inline constexpr char uiUri[] = VANTORIX_LV2_URI "#ui";
inline constexpr char uiBinaryName[] = "VANTORIX_ui.so";

// State properties (lv2/state_record.h) and message vocabulary (lv2/messages.h).
inline constexpr char stateUri[] = VANTORIX_LV2_URI "#state";
inline constexpr char presetUri[] = VANTORIX_LV2_URI "#preset";
inline constexpr char presetTitleUri[] = VANTORIX_LV2_URI "#presetTitle";
inline constexpr char meterUri[] = VANTORIX_LV2_URI "#Meter";
inline constexpr char meterSerialUri[] = VANTORIX_LV2_URI "#meterSerial";
inline constexpr char meterLevelsUri[] = VANTORIX_LV2_URI "#meterLevels";
inline constexpr char routeUri[] = VANTORIX_LV2_URI "#route";
inline constexpr char scopeUri[] = VANTORIX_LV2_URI "#scope";

#undef VANTORIX_LV2_URI

}  // namespace saturate::lv2
