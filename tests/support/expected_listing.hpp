// Builds the bytes a printer should receive, for comparing against what the
// program wrote.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace srclist::test {

// One page: a form feed unless it is page 1, the header and the lines, each
// ending in CR LF.
inline std::string page(std::string_view title, int number, const std::vector<std::string>& lines) {
    std::string bytes = number == 1 ? "" : "\f";
    bytes += title;
    bytes += std::string(33, ' ') + "Page " + std::to_string(number) + "\r\n\r\n\r\n";
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

// Lines "line 1" .. "line n", first = the number of the first.
inline std::vector<std::string> numbered_lines(int first, int count) {
    std::vector<std::string> lines;
    for (int i = first; i < first + count; ++i) lines.push_back("line " + std::to_string(i));
    return lines;
}

inline std::string joined(const std::vector<std::string>& lines, std::string_view end = "\n") {
    std::string bytes;
    for (const std::string& line : lines) (bytes += line) += end;
    return bytes;
}

}  // namespace srclist::test
