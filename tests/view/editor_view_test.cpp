// The editor's view through its own interfaces, with no plug-in format around it, as an LV2 UI
// hosts it: a model over an edit session, an event loop the test drives by idle calls, a host that
// records what the view asks of it, and a parent window on the X server ($DISPLAY).
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "editor/editor_view.h"
#include "editor/session_model.h"
#include "platform/files.h"
#include "tests/view/x11_display.h"  // Xlib after the drawing kit, which names Status

namespace saturate::test {
namespace {

// An event loop without a thread of its own: each idle() hands readable descriptors to their
// clients and fires the timers that fell due.
class IdleLoop final : public platform::EventLoop {
public:
    bool watch(int fd, platform::LoopClient& client) override {
        watches.push_back({fd, &client});
        return true;
    }
    bool startTimer(std::uint32_t periodMs, platform::LoopClient& client) override {
        timers.push_back({periodMs, platform::tickCountMs() + periodMs, &client});
        return true;
    }
    void stop(platform::LoopClient& client) override {
        std::erase_if(watches, [&](const Watch& w) { return w.client == &client; });
        std::erase_if(timers, [&](const Timer& t) { return t.client == &client; });
    }

    void idle() {
        for (std::size_t i = 0; i < watches.size(); ++i) {
            pollfd fd{watches[i].fd, POLLIN, 0};
            if (poll(&fd, 1, 0) > 0) watches[i].client->readable(watches[i].fd);
        }
        const std::uint64_t now = platform::tickCountMs();
        for (std::size_t i = 0; i < timers.size(); ++i)
            if (now >= timers[i].due) {
                timers[i].due = now + timers[i].period;
                timers[i].client->timer();
            }
    }
    // Idle calls every 10 ms for a while, as a host's UI loop makes them.
    void idleFor(int ms) {
        for (int t = 0; t < ms; t += 10) {
            idle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    bool empty() const noexcept { return watches.empty() && timers.empty(); }

private:
    struct Watch {
        int fd;
        platform::LoopClient* client;
    };
    struct Timer {
        std::uint64_t period, due;
        platform::LoopClient* client;
    };
    std::vector<Watch> watches;
    std::vector<Timer> timers;
};

// The host's side of edits: each call logged.
class EditLog final : public EditHost {
public:
    bool beginEdit(Param param) noexcept override { return log("begin", param); }
    bool performEdit(Param param, double) noexcept override { return log("perform", param); }
    bool endEdit(Param param) noexcept override { return log("end", param); }
    std::vector<std::string> calls;

private:
    bool log(const char* what, Param param) {
        calls.push_back(what + std::string(" ") + std::to_string(slot(param)));
        return true;
    }
};

// A model over an edit session whose meter data the test sets, counting the view's requests.
class TestModel final : public SessionModel {
public:
    explicit TestModel(EditHost& host) { session.setHost(&host); }
    const MeterData& meter() const noexcept override { return data; }
    void pollMeter() noexcept override { ++polls; }
    MeterData data;
    int polls = 0;
};

class ViewHost final : public EditorHost {
public:
    void requestResize(int width, int height) override { requests.push_back({width, height}); }
    bool parameterMenu(const MenuPlace&) override { return false; }
    std::vector<EditorView::Extent> requests;
};

class EditorViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server ($DISPLAY unset)";
        display = openTestDisplay();
        ASSERT_NE(display, nullptr) << "cannot open $DISPLAY";
        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1400, 1000, 0, 0, 0);
        XMapWindow(display, parent);
        XSync(display, False);
    }
    void TearDown() override {
        view.close();
        if (display) {
            XDestroyWindow(display, parent);
            XCloseDisplay(display);
        }
    }

    // The children of the parent window.
    std::vector<Window> children() const { return childrenOf(display, parent); }

    Display* display = nullptr;
    Window parent = 0;
    EditLog edits;
    TestModel model{edits};
    ViewHost host;
    IdleLoop loop;
    EditorView view{model, host};
};

TEST_F(EditorViewTest, OpensInTheParentAndTicksFromTheHostsIdleCalls) {
    ASSERT_TRUE(view.setScale(1.0));  // the host's scale: the desktop's is not asked
    ASSERT_TRUE(view.open(static_cast<std::uintptr_t>(parent), &loop));
    EXPECT_FALSE(view.open(static_cast<std::uintptr_t>(parent), &loop)) << "open already";
    EXPECT_EQ(children(), std::vector<Window>{static_cast<Window>(view.windowHandle())});
    EXPECT_FALSE(loop.empty()) << "the window watches its connection and runs its timer in the host's loop";
    loop.idleFor(300);
    EXPECT_GT(model.polls, 0) << "each tick asks for fresh meter data";
    view.close();
    EXPECT_EQ(view.windowHandle(), 0u);
    EXPECT_TRUE(loop.empty()) << "closing leaves nothing in the host's loop";
    EXPECT_TRUE(children().empty());
}

TEST_F(EditorViewTest, RefusesToOpenWithoutALoopOrAParent) {
    EXPECT_FALSE(view.open(static_cast<std::uintptr_t>(parent), nullptr));
    EXPECT_FALSE(view.open(0, &loop));
    EXPECT_FALSE(view.isOpen());
    EXPECT_TRUE(children().empty());
}

TEST_F(EditorViewTest, HostKeysBecomeGesturesOfTheSession) {
    ASSERT_TRUE(view.open(static_cast<std::uintptr_t>(parent), &loop));
    HostKey up;
    up.key = platform::Key::up;
    ASSERT_TRUE(view.key(up)) << "Up on the focused Drive knob";
    EXPECT_EQ(edits.calls, (std::vector<std::string>{"begin 0", "perform 0", "end 0"}));
    EXPECT_DOUBLE_EQ(model.currentValues()[drive], defaults[drive] + 0.025);
    EXPECT_TRUE(model.canApplyHistory(false));
}

TEST_F(EditorViewTest, SizesFollowTheDesignAndAScaleIsAskedOfAHostThatResizes) {
    EXPECT_EQ(view.size().width, 648);
    EXPECT_EQ(view.size().height, 444);
    EXPECT_FALSE(view.setSize(1000, 444)) << "the height must keep the aspect";
    EXPECT_EQ(view.constrain(5000, 1).width, 1296);
    ASSERT_TRUE(view.open(static_cast<std::uintptr_t>(parent), &loop));
    view.setHostResizes(true);
    ASSERT_TRUE(view.setScale(2.0));
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(host.requests[0].width, 1296);
    EXPECT_EQ(host.requests[0].height, 888);
    EXPECT_EQ(view.size().width, 648) << "the host answers with setSize";
    EXPECT_TRUE(view.setSize(1296, 888));
    EXPECT_EQ(view.size().height, 888);
    EXPECT_FALSE(view.setScale(5.0));
}

}  // namespace
}  // namespace saturate::test
