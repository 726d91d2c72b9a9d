// The root unit with its one program list, the factory presets, and the program parameter: a host
// sets it to choose a program, which is applied as the editor's browser applies a factory preset.
#include "vst3/controller/program_list.h"

#include <cmath>
#include <cstring>

#include "vst3/controller/controller.h"
#include "vst3/module/class_ids.h"

namespace saturate {

using namespace vst;

namespace {

bool isProgram(ProgramListID listId, int32 k) noexcept {
    return listId == factoryListId && k >= 0 && k < programCount;
}

// Copies a zero-terminated ASCII text into a String128.
void copyAscii(TChar* dst, const char* src) noexcept {
    int k = 0;
    for (; k < 127 && src[k]; ++k) dst[k] = static_cast<TChar>(static_cast<unsigned char>(src[k]));
    dst[k] = 0;
}

}  // namespace

int programOf(double value) noexcept {
    if (std::isnan(value)) return -1;
    return static_cast<int>(std::lround(normal(value) * (programCount - 1)));
}

int factoryPresetNamed(std::u16string_view name) noexcept {
    for (int k = 0; k < programCount; ++k)
        if (factoryPresets[static_cast<std::size_t>(k)].name == name) return k;
    return -1;
}

int32 Controller::getUnitCount() { return 1; }

tresult Controller::getUnitInfo(int32 unitIndex, UnitInfo* info) {
    if (!info || unitIndex != 0) return kInvalidArgument;
    *info = UnitInfo{};
    info->id = kRootUnitId;
    info->parentUnitId = kNoParentUnitId;
    copy(info->name, rootUnitName.data());
    info->programListId = factoryListId;
    return kResultOk;
}

int32 Controller::getProgramListCount() { return 1; }

tresult Controller::getProgramListInfo(int32 listIndex, ProgramListInfo* info) {
    if (!info || listIndex != 0) return kInvalidArgument;
    *info = ProgramListInfo{};
    info->id = factoryListId;
    copy(info->name, programListName.data());
    info->programCount = programCount;
    return kResultOk;
}

tresult Controller::getProgramName(ProgramListID listId, int32 programIndex, TChar* name) {
    if (!name || !isProgram(listId, programIndex)) return kInvalidArgument;
    copy(name, factoryPresets[static_cast<std::size_t>(programIndex)].name.data());
    return kResultOk;
}

// The attributes a factory preset file's meta info also carries; any other is not known here.
tresult Controller::getProgramInfo(ProgramListID listId, int32 programIndex, FIDString attributeId,
                                   TChar* attributeValue) {
    if (!attributeId || !attributeValue || !isProgram(listId, programIndex)) return kInvalidArgument;
    if (std::strcmp(attributeId, "Name") == 0) return getProgramName(listId, programIndex, attributeValue);
    if (std::strcmp(attributeId, "PlugInName") == 0) {
        copyAscii(attributeValue, identity::name);
    } else if (std::strcmp(attributeId, "PlugInCategory") == 0) {
        copyAscii(attributeValue, identity::componentSubCategories);
    } else {
        return kResultFalse;
    }
    return kResultOk;
}

tresult Controller::hasProgramPitchNames(ProgramListID, int32) { return kResultFalse; }

tresult Controller::getProgramPitchName(ProgramListID, int32, int16, TChar*) { return kResultFalse; }

UnitID Controller::getSelectedUnit() { return kRootUnitId; }

tresult Controller::selectUnit(UnitID unitId) { return unitId == kRootUnitId ? kResultOk : kInvalidArgument; }

// Both audio buses, each of at most two channels, belong to the root unit.
tresult Controller::getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel,
                                 UnitID* unitId) {
    if (!unitId) return kInvalidArgument;
    if (type != kAudio || (dir != kInput && dir != kOutput) || busIndex != 0 || channel < 0 || channel > 1)
        return kResultFalse;
    *unitId = kRootUnitId;
    return kResultOk;
}

// Programs are the fixed factory presets; a host cannot replace one.
tresult Controller::setUnitProgramData(int32, int32, IBStream*) { return kResultFalse; }

// A value that selects another program than the parameter holds applies that factory preset; the
// same program again changes nothing, so a host echoing or restoring the value never reapplies
// it over later edits. Inside a host call, during a gesture or a batch nothing is applied.
tresult Controller::chooseProgram(double value) noexcept {
    if (!std::isfinite(value)) return kInvalidArgument;
    const int k = programOf(value);
    if (k == programOf(programSetting)) return kResultOk;
    if (!session.idle()) return kResultFalse;
    const FactoryPreset& preset = factoryPresets[static_cast<std::size_t>(k)];
    const ParamSet before = session.values();
    choosingProgram = true;
    const PresetOutcome outcome = session.applyNamedPreset(preset.values, preset.name);
    choosingProgram = false;
    for (const Param p : allParams)
        if (!(session.values()[p] == before[p])) {
            programSent[p] = true;
            programSentValues[p] = session.values()[p];
        }
    if (outcome.nothingApplied()) return kResultFalse;
    programSetting = programValue(k);
    return kResultOk;
}

// A host restoring a session may choose the saved program first and load the saved state after it,
// still holding the program's edits to deliver to the processor after the state. Where the state
// replaced what a program chose, its values are sent again as edits of their own, unrecorded: the
// history starts afresh with the state.
void Controller::reannounce() noexcept {
    const ParamTable<bool> due = programSent;
    programSent = {};
    session.announce([&](Param p) { return due[p] && !(session.values()[p] == programSentValues[p]); });
}

// An edit supersedes what a chosen program sent, unless it is that program's own.
void Controller::SessionEvents::valueEdited(Param param) noexcept {
    if (!controller.choosingProgram) controller.programSent[param] = false;
}

void Controller::SessionEvents::titleChanged() noexcept {
    controller.noteTitle();
    if (!controller.restoring) controller.tellProgram();
}

void Controller::noteTitle() noexcept {
    const int k = factoryPresetNamed(session.title());
    if (k == titledProgram) return;
    titledProgram = k;
    if (k >= 0) programSetting = programValue(k);
    programUntold = true;
}

// Hosts that show the current program re-read it when told that the list changed. Not while we are
// inside a call to the host: it called back into us and knows what it changed.
void Controller::tellProgram() noexcept {
    if (!programUntold) return;
    programUntold = false;
    if (session.inHostCall()) return;
    if (IPtr<IUnitHandler> unitHandler = query<IUnitHandler>(edits.handler.get()))
        session.hostCall([&] {
            return unitHandler->notifyProgramListChange(
                       factoryListId, titledProgram >= 0 ? titledProgram : kAllProgramInvalid) == kResultOk;
        });
}

}  // namespace saturate
