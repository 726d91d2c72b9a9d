/*
 * Turns automation text into a list of timed parameter settings. readAutomation loads the whole
 * file and passes it to parseAutomation, which splits each line at its first two commas and stops
 * with a Failure at the first bad one. Entries keep their order in the text: they are not sorted
 * by time, and parameter names and value texts are only checked for being present.
 */
#include "tools/vantorix/automation.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "tools/vantorix/failure.h"
#include "tools/vantorix/text.h"

namespace saturate::cli {
namespace {

constexpr char lineForm[] = "each line must read seconds,parameter,value-text (for example 1.5,Drive,18)";

// from_chars ignores the locale, so the decimal sign is a point everywhere. The whole field must
// be used up, which rejects 1.5s, and isfinite rejects inf and nan, which from_chars accepts.
bool readSeconds(std::string_view text, double& seconds) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, seconds);
    return error == std::errc() && stop == end && std::isfinite(seconds);
}

}  // namespace

std::vector<AutomationLine> readAutomation(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw Failure("cannot read the automation file '" + file.string() +
                      "': it does not exist or is not readable");
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) throw Failure("cannot read the automation file '" + file.string() + "'");
    return parseAutomation(content.str(), file.string());
}

std::vector<AutomationLine> parseAutomation(const std::string& text, const std::string& name) {
    std::vector<AutomationLine> lines;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    bool first = true;
    while (std::getline(in, raw)) {
        ++number;
        // This view and those cut from it point into raw, which the next getline overwrites, hence
        // the string copies in push_back.
        const std::string_view line = trim(raw);
        if (line.empty() || line.front() == '#') continue;
        const std::string where = name + " line " + std::to_string(number) + ": ";

        const auto comma1 = line.find(',');
        const auto comma2 = comma1 == std::string_view::npos ? comma1 : line.find(',', comma1 + 1);
        if (comma2 == std::string_view::npos)
            throw Failure(where + "'" + std::string(line) + "' has fewer than three fields; " + lineForm);
        const std::string_view time = trim(line.substr(0, comma1));
        const std::string_view parameter = trim(line.substr(comma1 + 1, comma2 - comma1 - 1));
        // Further commas stay in the value: 2,Mode,a,b gives the value a,b.
        const std::string_view value = trim(line.substr(comma2 + 1));

        double seconds = 0.0;
        if (!readSeconds(time, seconds)) {
            // Only the first line that is neither blank nor a comment may be a header, and it
            // needs two commas as well, because they are checked before this.
            const bool header = first && sameIgnoringCase(time, "seconds");
            first = false;
            if (header) continue;
            throw Failure(where + "'" + std::string(time) + "' is not a time in seconds; " + lineForm);
        }
        first = false;
        if (seconds < 0.0)
            throw Failure(where + "the time " + std::string(time) + " is negative; times start at 0");
        if (parameter.empty()) throw Failure(where + "the parameter is missing; " + lineForm);
        if (value.empty()) throw Failure(where + "the value text is missing; " + lineForm);
        lines.push_back({number, seconds, std::string(parameter), std::string(value)});
    }
    return lines;
}

}  // namespace saturate::cli
