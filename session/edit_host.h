// What an edit session asks of the host it edits for, and what it tells the door that owns it.
#pragma once

#include "params/parameters.h"

namespace saturate {

// The host's side of edit gestures: the three calls of one gesture on one parameter and, where the
// host offers it, a group that makes several gestures one edit (a preset). Each answer is whether
// the host took the call. A host may call back into its door from inside any of them.
class EditHost {
public:
    virtual bool beginEdit(Param param) noexcept = 0;
    virtual bool performEdit(Param param, double value) noexcept = 0;
    virtual bool endEdit(Param param) noexcept = 0;
    // Opens a group; false when the host offers none or refuses it, and then endGroup is not called.
    virtual bool beginGroup() noexcept { return false; }
    virtual bool endGroup() noexcept { return true; }

protected:
    ~EditHost() = default;
};

// Told what a session changed, for a door that keeps bookkeeping of its own (what it told the
// host, what the host shows).
class SessionObserver {
public:
    // A gesture stored a new value of the parameter.
    virtual void valueEdited(Param param) noexcept = 0;
    // The preset title changed.
    virtual void titleChanged() noexcept = 0;

protected:
    ~SessionObserver() = default;
};

}  // namespace saturate
