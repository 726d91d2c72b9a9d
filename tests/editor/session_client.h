// The editor's side of a window showing the scripted repaint session: every update is the
// session's repaint of the kept frame, as the editor's own client does it. For the window tests of
// each platform.
#pragma once

#include "platform/editor_window.h"
#include "tests/editor/repaint_session.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace saturate::test {

class SessionClient final : public platform::WindowClient {
public:
    explicit SessionClient(RepaintSession& s) : session(s) {}

    void paint(motion::ui::Graphics&, std::uint64_t) override {
        ADD_FAILURE() << "the window paints its kept frame";
    }
    void update(motion::ui::Bitmap& frame, bool held, std::uint64_t,
                std::vector<motion::ui::PixelRect>& changed) override {
        const std::size_t before = changed.size();
        session.update(frame, held, changed);
        lastChanged = changed.size() - before;
        ++updates;
    }
    void tick() override {}
    void focusChanged(bool) override {}
    void pointerLeft() override {}
    void captureLost() override {}
    void destroyed() override { ADD_FAILURE() << "the window went away"; }

    int updates = 0;
    std::size_t lastChanged = 0;

private:
    RepaintSession& session;
};

}  // namespace saturate::test
