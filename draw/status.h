// Outcome of a drawing operation. Failures stay in the object they happened to; nothing throws.
#pragma once

namespace motion::ui {

enum class Status {
    ok,
    genericError,
    invalidParameter,
    outOfMemory,
    wrongState,
    notImplemented,
    unknownImageFormat,
    fontFamilyNotFound,
    fontStyleNotFound,
    notTrueTypeFont,
};

}  // namespace motion::ui
