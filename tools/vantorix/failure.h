// What the commands throw when they cannot go on: a message for the user that says what is wrong
// and what is accepted. main() prints it and exits with the code it carries.
#pragma once

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

namespace saturate::cli {

// Exit codes: 1 for a failure while running, 2 for a command line that cannot be understood.
inline constexpr int exitFailure = 1;
inline constexpr int exitUsage = 2;

class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string& message, int exitCode = exitFailure)
        : std::runtime_error(message), code(exitCode) {}
    int exitCode() const noexcept { return code; }

private:
    int code;
};

// A tool's main(): runs the command and turns what it throws into "program: message" on standard
// error and the exit code.
template <class Command>
int reportingFailures(const char* program, Command command) noexcept {
    try {
        return command();
    } catch (const Failure& failure) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s: %s\n", program, failure.what());
        return failure.exitCode();
    } catch (const std::exception& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s: %s\n", program, error.what());
        return exitFailure;
    }
}

}  // namespace saturate::cli
