// Builds the bytes a printer should receive, for comparing against what the
// program wrote, and sources to list.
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

// The source "\tline 1\n" .. "\tline n\n", or with another word for "line":
// every line led by a tab, so that its listing shows where tabs stop.
inline std::string tabbed_lines(int count, std::string_view word = "line") {
    std::string bytes;
    for (int i = 1; i <= count; ++i) {
        bytes += '\t';
        bytes.append(word).append(" ").append(std::to_string(i)) += '\n';
    }
    return bytes;
}

inline std::string joined(const std::vector<std::string>& lines, std::string_view end = "\n") {
    std::string bytes;
    for (const std::string& line : lines) (bytes += line) += end;
    return bytes;
}

}  // namespace srclist::test
