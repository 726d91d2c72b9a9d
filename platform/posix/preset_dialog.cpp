// The preset dialog on Linux: zenity, else kdialog, run as a child process with an argument vector
// (no shell, so names arrive as themselves). The chosen path comes back on the child's standard
// output, read through a non-blocking pipe that the host's event loop watches; the child is reaped
// without waiting once the pipe has closed.
#include "platform/preset_dialog.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace saturate::platform {

namespace {

constexpr std::string_view filterName = "VANTORIX user presets (*.vantorixpreset)";
constexpr std::string_view pattern = "*.vantorixpreset";
constexpr std::uint32_t reapPeriodMs = 50;
constexpr std::size_t maxOutput = 65536;  // far beyond any path; more is not a path

std::string text(std::u8string_view s) { return std::string(s.begin(), s.end()); }

// The first executable file of that name in a folder of PATH, or empty.
std::string findProgram(std::string_view name) {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::string_view folders(path);
    while (true) {
        const std::size_t end = folders.find(':');
        const std::string_view folder = folders.substr(0, end);
        if (!folder.empty()) {
            std::string candidate = std::string(folder) + '/' + std::string(name);
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        if (end == std::string_view::npos) return {};
        folders.remove_prefix(end + 1);
    }
}

// The dialog program's arguments after its name.
std::vector<std::string> arguments(bool zenity, const PresetDialogRequest& request) {
    const std::string title = text(request.save ? savePresetTitle : importPresetTitle);
    std::string start;
    if (!request.folder.empty())
        start = (request.folder / (request.save ? std::filesystem::path(defaultPresetName) : "")).string();
    else if (request.save)
        start = text(defaultPresetName);
    if (zenity) {
        std::vector<std::string> args{"--file-selection"};
        if (request.save) args.insert(args.end(), {"--save", "--confirm-overwrite"});
        args.insert(args.end(), {"--title", title});
        if (!start.empty()) args.insert(args.end(), {"--filename", start});
        args.insert(args.end(), {"--file-filter", std::string(filterName) + " | " + std::string(pattern)});
        return args;
    }
    return {request.save ? "--getsavefilename" : "--getopenfilename", start.empty() ? "." : start,
            std::string(pattern) + "|VANTORIX user presets", "--title", title};
}

class PosixFd {
public:
    explicit PosixFd(int f = -1) noexcept : fd(f) {}
    PosixFd(const PosixFd&) = delete;
    PosixFd& operator=(const PosixFd&) = delete;
    ~PosixFd() { reset(); }
    void reset(int f = -1) noexcept {
        if (fd >= 0) ::close(fd);
        fd = f;
    }
    int get() const noexcept { return fd; }

private:
    int fd;
};

class ChildDialog final : public PresetDialog, public LoopClient {
public:
    ChildDialog(PresetDialogClient& c, EventLoop& l) noexcept : client(c), loop(l) {}
    ~ChildDialog() override {
        loop.stop(*this);
        if (child > 0) {
            ::kill(child, SIGKILL);
            while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {}
        }
    }
    ChildDialog(const ChildDialog&) = delete;
    ChildDialog& operator=(const ChildDialog&) = delete;

    // Starts the program with its standard output on a pipe; false when it could not start.
    bool start(const std::string& program, const std::vector<std::string>& args) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) return false;
        output.reset(ends[0]);
        const PosixFd writeEnd(ends[1]);
        if (::fcntl(output.get(), F_SETFL, O_NONBLOCK) != 0) return false;

        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);

        // Only the three standard descriptors reach the child: stdin from /dev/null, stdout the
        // pipe, stderr inherited; every other descriptor of the host is closed.
        posix_spawn_file_actions_t actions;
        posix_spawnattr_t attributes;
        if (posix_spawn_file_actions_init(&actions) != 0) return false;
        if (posix_spawnattr_init(&attributes) != 0) {
            posix_spawn_file_actions_destroy(&actions);
            return false;
        }
        sigset_t none, defaults;
        sigemptyset(&none);
        sigemptyset(&defaults);
        for (int s : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&defaults, s);
        const bool prepared =
            posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0 &&
            posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), 1) == 0 &&
            posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0 &&
            posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
            posix_spawnattr_setsigdefault(&attributes, &defaults) == 0 &&
            posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
        pid_t pid = -1;
        const bool started = prepared && ::posix_spawnp(&pid, program.c_str(), &actions, &attributes,
                                                        argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        if (!started) return false;
        child = pid;
        return loop.watch(output.get(), *this);
    }

    bool open() const noexcept override { return !answered; }

    void readable(int) override {
        char buffer[4096];
        while (true) {
            const ssize_t n = ::read(output.get(), buffer, sizeof buffer);
            if (n > 0) {
                if (received.size() < maxOutput) received.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            break;  // end of the output, or an error reading it
        }
        loop.stop(*this);
        output.reset();
        if (!reap() && !loop.startTimer(reapPeriodMs, *this)) {
            ::kill(child, SIGKILL);
            while (!reap()) {}
        }
    }

    void timer() override { reap(); }

private:
    // True once the child has been reaped and the client has its answer.
    bool reap() {
        int status = 0;
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == 0 || (done < 0 && errno == EINTR)) return false;
        child = -1;
        loop.stop(*this);
        answer(done > 0 ? std::optional<int>(status) : std::nullopt);
        return true;
    }

    // `status` is missing when the host reaped the child itself: then only a printed path, which
    // the programs print on success only, tells a choice from a cancel.
    void answer(std::optional<int> status) {
        answered = true;
        const bool exited = status && WIFEXITED(*status);
        const int code = exited ? WEXITSTATUS(*status) : -1;
        if (code == 1) return client.presetDialogDone(DialogOutcome::cancelled, {});
        std::string chosen = received;
        if (!chosen.empty() && chosen.back() == '\n') chosen.pop_back();
        const bool path = !chosen.empty() && received.size() < maxOutput &&
                          chosen.find('\n') == std::string::npos && chosen.front() == '/';
        if (!status && !path) return client.presetDialogDone(DialogOutcome::cancelled, {});
        if ((code == 0 || !status) && path) {
            std::filesystem::path file;
            try {
                file = chosen;
            } catch (...) { return client.presetDialogDone(DialogOutcome::refused, {}); }
            return client.presetDialogDone(DialogOutcome::chosen, file);
        }
        client.presetDialogDone(DialogOutcome::refused, {});
    }

    PresetDialogClient& client;
    EventLoop& loop;
    PosixFd output;
    pid_t child = -1;
    std::string received;
    bool answered = false;
};

}  // namespace

std::unique_ptr<PresetDialog> openPresetDialog(const PresetDialogRequest& request, PresetDialogClient& client,
                                               EventLoop* loop) noexcept {
    try {
        if (loop) {
            std::string program = findProgram("zenity");
            const bool zenity = !program.empty();
            if (!zenity) program = findProgram("kdialog");
            if (!program.empty()) {
                auto dialog = std::make_unique<ChildDialog>(client, *loop);
                if (dialog->start(program, arguments(zenity, request))) return dialog;
            }
        }
    } catch (...) {}
    client.presetDialogDone(DialogOutcome::refused, {});
    return nullptr;
}

}  // namespace saturate::platform
