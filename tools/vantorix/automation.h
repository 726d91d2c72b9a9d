// The automation file: one change per line, "seconds,parameter,value-text", e.g.
// "1.5,Drive,18" or "3,Colour,Tape". Blank lines and lines starting with '#' are skipped, and so is
// a first line that names the columns ("seconds,parameter,value"). The value text is the rest of
// the line, so it may hold commas. Times must be numbers >= 0; the lines may come in any order.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace saturate::cli {

struct AutomationLine {
    int line;               // 1-based, for messages
    double seconds;         // from the start of the input
    std::string parameter;  // a parameter title, as the user wrote it
    std::string text;       // a value text for the controller to read
};

// The lines of the file in file order. Throws Failure naming the file and the line of the first
// problem, and the form a line must have.
std::vector<AutomationLine> readAutomation(const std::filesystem::path& file);

// The same for text already in memory; `name` stands for the file in messages.
std::vector<AutomationLine> parseAutomation(const std::string& text, const std::string& name);

}  // namespace saturate::cli
