// What the commands throw when they cannot go on: a message for the user that says what is wrong
// and what is accepted. main() prints it and exits with the code it carries.
#pragma once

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

}  // namespace saturate::cli
