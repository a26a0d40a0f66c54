// Fuzz target over the command line: arguments of any bytes and any length
// go through the decimal conversion, the option words, the file-name split
// and the title, each checked against a plain model of its rules, and then
// through a whole run on an in-memory system; in byte mode and in UTF-8
// mode (C.UTF-8), where the title's characters are the C library's.
//
// Input: the arguments after the program's name, separated by NUL bytes.
#include <algorithm>
#include <array>
#include <clocale>
#include <cwchar>
#include <cwctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "capture.hpp"
#include "face/driver.hpp"
#include "face/options.hpp"
#include "face/title.hpp"
#include "fake_system.hpp"
#include "fuzz_check.hpp"
#include "listing/listing.hpp"

namespace srclist {
namespace {

constexpr std::size_t max_words = 16;

std::int16_t model_decimal(std::string_view text) {
    std::size_t i = 0;
    auto white = [](unsigned char c) {
        return c == ' ' || (c >= 9 && c <= 13) || c == 160 || (c >= 137 && c <= 141);
    };
    while (i < text.size() && white(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    } else if (i < text.size() && text[i] == '+') {
        ++i;
    }
    unsigned value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = (value * 10 + static_cast<unsigned>(text[i] - '0')) & 0xFFFFu;
    if (negative) value = (0x10000u - value) & 0xFFFFu;
    return static_cast<std::int16_t>(value);
}

void check_option(std::string_view word) {
    FUZZ_CHECK(parse_decimal(word) == model_decimal(word));

    const Settings before{wrap16(static_cast<int>(word.size())), wrap16(~static_cast<int>(word.size()))};
    Settings settings = before;
    const OptionResult result = apply_option(word, settings);
    const char letter = word.size() >= 2 ? word[1] : '\0';
    if (word.empty() || word[0] != '-') {
        FUZZ_CHECK(result == OptionResult::missing_dash);
    } else if (letter == 'L' || letter == 'l') {
        FUZZ_CHECK(result == OptionResult::max_lines_set);
        FUZZ_CHECK(settings.max_lines == model_decimal(word.substr(2)));
        FUZZ_CHECK(settings.tab_width == before.tab_width);
        return;
    } else if (letter == 'T' || letter == 't') {
        FUZZ_CHECK(result == OptionResult::tab_width_set);
        FUZZ_CHECK(settings.tab_width == model_decimal(word.substr(2)));
        FUZZ_CHECK(settings.max_lines == before.max_lines);
        return;
    } else {
        FUZZ_CHECK(result == OptionResult::illegal_letter);
    }
    FUZZ_CHECK(settings.tab_width == before.tab_width && settings.max_lines == before.max_lines);
}

bool is_separator(char c) { return c == '\\' || c == '/' || c == ':'; }

// The split step by step: extension, name, then drive and directory.
FileNameParts model_split(std::string_view argument) {
    std::string_view work = argument;
    FileNameParts parts;
    std::ptrdiff_t from = -2;  // where the search for the name starts
    for (std::ptrdiff_t i = std::ssize(work) - 1; i >= 0; --i) {
        const char c = work[static_cast<std::size_t>(i)];
        if (c == '.') {
            parts.extension = work.substr(static_cast<std::size_t>(i) + 1);
            work = work.substr(0, static_cast<std::size_t>(i));
            from = i - 1;
            break;
        }
        if (is_separator(c)) {
            from = std::ssize(work) - 1;
            break;
        }
    }
    if (from == -2) {
        parts.name = work;
        return parts;
    }
    for (std::ptrdiff_t i = from; i >= 0; --i) {
        const auto at = static_cast<std::size_t>(i);
        if (!is_separator(work[at])) continue;
        parts.name = work.substr(at + 1);
        work = work.substr(0, work[at] == ':' ? at + 1 : at);
        for (std::ptrdiff_t k = std::ssize(work) - 1; k >= 0; --k) {
            if (work[static_cast<std::size_t>(k)] == ':') {
                parts.drive = work.substr(0, static_cast<std::size_t>(k) + 1);
                parts.directory = work.substr(static_cast<std::size_t>(k) + 1);
                return parts;
            }
        }
        parts.directory = work;
        return parts;
    }
    parts.name = work;
    return parts;
}

// The title in UTF-8 mode as the C library reads the characters: each
// well-formed one (mbrtowc) becomes its capital (towupper, wcrtomb), and
// every other byte stays itself; the title ends before a character that
// would not fit whole. glibc's mbrtowc also takes four bytes that stand
// for no character (above U+10FFFF, from leads 0xF4 to 0xF7), which UTF-8
// has not held since 2003: those are bytes, as they are to the listing.
std::string model_utf8_title(std::string_view joined) {
    std::string title;
    for (std::size_t at = 0; at < joined.size();) {
        const auto first = static_cast<unsigned char>(joined[at]);
        std::string piece(1, first >= 'a' && first <= 'z' ? static_cast<char>(first - 32) : joined[at]);
        std::size_t taken = 1;
        std::mbstate_t in{};
        wchar_t code = 0;
        const std::size_t length = first < 0x80 ? 1 : std::mbrtowc(&code, joined.data() + at, joined.size() - at, &in);
        if (length >= 2 && length <= 4 && static_cast<std::uint32_t>(code) <= 0x10FFFF) {
            char bytes[MB_LEN_MAX];
            std::mbstate_t out{};
            const auto capital = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(code)));
            const std::size_t written = std::wcrtomb(bytes, capital, &out);
            const bool capital_written = written <= MB_LEN_MAX && capital != 0;
            piece = capital_written ? std::string(bytes, written) : std::string(joined.substr(at, length));
            taken = length;
        }
        if (title.size() + piece.size() > ListingTitle::capacity) break;
        title += piece;
        at += taken;
    }
    return title;
}

void check_file_name(std::string_view argument) {
    const FileNameParts parts = split_file_name(argument);
    const FileNameParts model = model_split(argument);
    FUZZ_CHECK(parts.drive == model.drive);
    FUZZ_CHECK(parts.directory == model.directory);
    FUZZ_CHECK(parts.name == model.name);
    FUZZ_CHECK(parts.extension == model.extension);
    // Every part is a view into the argument.
    for (const std::string_view part : {parts.drive, parts.directory, parts.name, parts.extension}) {
        if (part.empty()) continue;
        FUZZ_CHECK(part.data() >= argument.data());
        FUZZ_CHECK(part.data() + part.size() <= argument.data() + argument.size());
    }

    const ListingTitle title = make_listing_title(argument);
    FUZZ_CHECK(title.length <= ListingTitle::capacity);
    const std::string joined = (std::string(parts.name) + ".").append(parts.extension);
    FUZZ_CHECK(title.length == std::min(joined.size(), ListingTitle::capacity));
    for (std::size_t i = 0; i < title.length; ++i) {
        const char before = joined[i], after = title.bytes[i];
        FUZZ_CHECK(before >= 'a' && before <= 'z' ? after == before - 32 : after == before);
    }
    FUZZ_CHECK(make_listing_title(argument, Charset::utf8).text() == model_utf8_title(joined));
}

std::string listing_of(std::string_view source, std::string_view file_name, const Settings& settings) {
    const test::Buffers buffers{4096, test::least_output + 512};
    return test::capture(source, settings, 128 * 1024, buffers, best_level(), file_name).printed;
}

// A whole run: the messages, the status and the listing that the words call for.
void check_run(const std::vector<std::string>& words, Charset charset) {
    test::FakeSystem fake;
    fake.source = "alpha\n\tbeta\tgamma\n";
    if (!words.empty() && !words[0].empty()) fake.source_name = words[0];
    std::vector<const char*> args{"srclist"};
    for (const std::string& word : words) args.push_back(word.c_str());
    const SystemCalls sys = fake.calls();
    const int status = run_srclist(args, sys, charset);

    std::string out;
    int expected_status = 0;
    Settings settings;
    settings.charset = charset;
    if (words.empty()) {
        out = "Usage: srclist FILE [-Tn] [-Ln]\r\n";
        expected_status = 1;
    } else if (words[0].empty()) {  // no file has the empty name
        out = "Error opening source-program file\r\n";
        expected_status = 1;
    } else {
        for (std::size_t i = 1; i < words.size() && expected_status == 0; ++i) {
            switch (apply_option(words[i], settings)) {
            case OptionResult::max_lines_set:
                out += "Max lines per page = " + std::to_string(settings.max_lines) + "\r\n";
                break;
            case OptionResult::tab_width_set:
                out += "Tabs every " + std::to_string(settings.tab_width) + " columns\r\n";
                break;
            case OptionResult::missing_dash:
                out += "Option must begin with dash\r\n";
                expected_status = 1;
                break;
            case OptionResult::illegal_letter:
                out += "Illegal option\r\n";
                expected_status = 1;
                break;
            }
        }
    }
    FUZZ_CHECK(status == expected_status);
    FUZZ_CHECK(fake.out == out);
    FUZZ_CHECK(fake.open_fds() == 0);
    if (status == 0) {
        FUZZ_CHECK(fake.printer == listing_of(fake.source, words[0], settings));
    } else {
        FUZZ_CHECK(fake.printer.empty());
    }
}

}  // namespace
}  // namespace srclist

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace srclist;
    // The characters of UTF-8 mode are those of the locale, as in srclist.
    static const bool utf8_locale = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    FUZZ_CHECK(utf8_locale);
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> words;
    if (!input.empty()) {
        for (std::size_t start = 0; words.size() < max_words;) {
            const std::size_t end = std::min(input.find('\0', start), input.size());
            words.emplace_back(input.substr(start, end - start));
            if (end == input.size()) break;
            start = end + 1;
        }
    }
    for (const std::string& word : words) {
        check_option(word);
        check_file_name(word);
    }
    check_run(words, Charset::bytes);
    check_run(words, Charset::utf8);
    return 0;
}
