// Plain types, records and constants of the plug-in binary interface. Every record has natural
// alignment on both targets; the static_asserts pin the layouts hosts rely on.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vst3/vst/platform.h"

namespace saturate::vst {

using int16 = std::int16_t;
using int32 = std::int32_t;
using int64 = std::int64_t;
using uint32 = std::uint32_t;
using uint64 = std::uint64_t;
using TBool = std::uint8_t;
using char8 = char;
using TChar = char16_t;
using String128 = TChar[128];
using FIDString = const char8*;
using ParamID = uint32;
using ParamValue = double;
using SpeakerArrangement = uint64;
using MediaType = int32;
using BusDirection = int32;

// The three texts take 64 + 256 + 128 = 448 bytes, a multiple of four, so flags follows without
// padding.
struct PFactoryInfo {
    char8 vendor[64];
    char8 url[256];
    char8 email[128];
    int32 flags;
};
static_assert(sizeof(PFactoryInfo) == 452);

struct PClassInfo {
    char cid[16];
    int32 cardinality;
    char8 category[32];
    char8 name[64];
};
static_assert(sizeof(PClassInfo) == 116);

// Starts with the four members of PClassInfo in the same order, so the first 116 bytes of both
// records have the same layout. sdkVersion begins at 116 + 4 + 128 + 64 + 64 = 376.
struct PClassInfo2 {
    char cid[16];
    int32 cardinality;
    char8 category[32];
    char8 name[64];
    uint32 classFlags;
    char8 subCategories[128];
    char8 vendor[64];
    char8 version[64];
    char8 sdkVersion[64];
};
static_assert(sizeof(PClassInfo2) == 440 && offsetof(PClassInfo2, sdkVersion) == 376);

// A String128 is 256 bytes, so the double falls at 4 + 3 * 256 + 4 = 776, a multiple of eight,
// with no padding before it. One more 32-bit member ahead of it would move it to 784.
struct ParameterInfo {
    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    int32 stepCount;
    ParamValue defaultNormalizedValue;
    int32 unitId;
    int32 flags;
};
static_assert(sizeof(ParameterInfo) == 792 && offsetof(ParameterInfo, defaultNormalizedValue) == 776);

struct BusInfo {
    MediaType mediaType;
    BusDirection direction;
    int32 channelCount;
    String128 name;
    int32 busType;
    uint32 flags;
};
static_assert(sizeof(BusInfo) == 276);

struct RoutingInfo {
    MediaType mediaType;
    int32 busIndex;
    int32 channel;
};
static_assert(sizeof(RoutingInfo) == 12);

// The three 32-bit members end at byte 12; four bytes of padding then bring the double to its
// eight-byte boundary at 16.
struct ProcessSetup {
    int32 processMode;
    int32 symbolicSampleSize;
    int32 maxSamplesPerBlock;
    double sampleRate;
};
static_assert(sizeof(ProcessSetup) == 24 && offsetof(ProcessSetup, sampleRate) == 16);

struct AudioBusBuffers {
    int32 numChannels;
    uint64 silenceFlags;
    // Both members occupy the same pointer slot, so only one is meaningful at a time:
    // symbolicSampleSize in ProcessData tells which, kSample32 for the float pointers and
    // kSample64 for the double ones.
    union {
        float** channelBuffers32;
        double** channelBuffers64;
    };
};
static_assert(sizeof(AudioBusBuffers) == 24 && offsetof(AudioBusBuffers, channelBuffers32) == 16);

class IParameterChanges;
class IEventList;
struct ProcessContext;

// Five 32-bit members end at byte 20, padding brings the first pointer to 24, and seven pointers
// of eight bytes end at 80. The asserted offsets therefore hold only where pointers are 64 bits
// wide.
struct ProcessData {
    int32 processMode;
    int32 symbolicSampleSize;
    int32 numSamples;
    int32 numInputs;
    int32 numOutputs;
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    IParameterChanges* inputParameterChanges;
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    ProcessContext* processContext;
};
static_assert(sizeof(ProcessData) == 80 && offsetof(ProcessData, inputs) == 24 &&
              offsetof(ProcessData, processContext) == 72);

struct ViewRect {
    int32 left, top, right, bottom;
};
static_assert(sizeof(ViewRect) == 16);

// A unit of parameters and the program list it uses; programListId -1 for none.
using UnitID = int32;
using ProgramListID = int32;
// Units form a tree through parentUnitId: the root has kRootUnitId as its id and kNoParentUnitId
// as its parent.
struct UnitInfo {
    UnitID id;
    UnitID parentUnitId;
    String128 name;
    ProgramListID programListId;
};
static_assert(sizeof(UnitInfo) == 268 && offsetof(UnitInfo, programListId) == 264);

struct ProgramListInfo {
    ProgramListID id;
    String128 name;
    int32 programCount;
};
static_assert(sizeof(ProgramListInfo) == 264 && offsetof(ProgramListInfo, programCount) == 260);

struct IContextMenuItem {
    String128 name;
    int32 tag;
    int32 flags;
};
static_assert(sizeof(IContextMenuItem) == 264);

// The largest int32, used as a class's cardinality to put no practical limit on its instances.
inline constexpr int32 kManyInstances = 0x7FFFFFFF;
inline constexpr int32 kUnicodeFactory = 16;
inline constexpr MediaType kAudio = 0;
inline constexpr BusDirection kInput = 0;
inline constexpr BusDirection kOutput = 1;
inline constexpr int32 kMainBus = 0;
inline constexpr uint32 kDefaultActive = 1;
inline constexpr int32 kSample32 = 0;
inline constexpr int32 kSample64 = 1;
// An arrangement is a mask with one bit per speaker, so the number of set bits is the channel
// count: 0x80000 has one, 0x3 has two.
inline constexpr SpeakerArrangement kMono = 0x80000;
inline constexpr SpeakerArrangement kStereo = 0x3;
inline constexpr UnitID kRootUnitId = 0;
inline constexpr UnitID kNoParentUnitId = -1;
inline constexpr ProgramListID kNoProgramListId = -1;
inline constexpr int32 kAllProgramInvalid = -1;

}  // namespace saturate::vst
