// Splitting the file name and building the page title.
#include <gtest/gtest.h>

#include <string>

#include "face/title.hpp"
#include "utf8_locale.hpp"

namespace srclist {
namespace {

TEST(SplitFileName, FindsDriveDirectoryNameAndExtension) {
    const struct {
        std::string argument, drive, directory, name, extension;
    } cases[] = {
        {"prog.c", "", "", "prog", "c"},
        {"C:\\SRC\\prog.c", "C:", "\\SRC", "prog", "c"},
        {"a:prog.pas", "a:", "", "prog", "pas"},
        {"\\prog.c", "", "", "prog", "c"},
        {"prog", "", "", "prog", ""},
        {"prog.", "", "", "prog", ""},
        {"a.b.c", "", "", "a.b", "c"},
        {"..\\src\\makefile", "", "..\\src", "makefile", ""},
        {"old.src\\readme", "", "old.src", "readme", ""},
        {".profile", "", "", "", "profile"},
        {"", "", "", "", ""},
        {"/usr/src/prog.c", "", "/usr/src", "prog", "c"},
        {"dir/", "", "dir", "", ""},
        {"a:", "a:", "", "", ""},
        {"x:y:z.c", "x:y:", "", "z", "c"},
    };
    for (const auto& c : cases) {
        const FileNameParts parts = split_file_name(c.argument);
        EXPECT_EQ(parts.drive, c.drive) << c.argument;
        EXPECT_EQ(parts.directory, c.directory) << c.argument;
        EXPECT_EQ(parts.name, c.name) << c.argument;
        EXPECT_EQ(parts.extension, c.extension) << c.argument;
    }
}

TEST(SplitFileName, TakesTheWholeOfALongPath) {
    // Paths here are often longer than 63 characters; the file is at the end.
    const std::string dir(60, 'd');
    EXPECT_EQ(split_file_name(dir + "/abc.c").name, "abc");
    EXPECT_EQ(split_file_name(dir + "/abc.c").extension, "c");
    EXPECT_EQ(split_file_name(dir + "/abc.c").directory, dir);
    EXPECT_EQ(split_file_name(std::string(70, 'n')).name, std::string(70, 'n'));
    const struct {
        std::string argument, title;
    } cases[] = {
        {"/home/me/projects/customer-portal/backend/src/handlers/auth.c", "AUTH.C"},  // 62 bytes
        {"/home/me/projects/customer-portal/backend/src/handlers/session.c", "SESSION.C"},
        {"/srv/build/" + std::string(60, 'x') + "/nested/tree/main.c", "MAIN.C"},
        {"C:\\" + std::string(70, 'd') + "\\prog.pas", "PROG.PAS"},
        {std::string(62, 'd') + "/.profile", ".PROFILE"},
    };
    for (const auto& c : cases) EXPECT_EQ(make_listing_title(c.argument).text(), c.title) << c.argument;
}

TEST(MakeListingTitle, JoinsNameAndExtensionInCapitals) {
    const struct {
        std::string argument, title;
    } cases[] = {
        {"prog.c", "PROG.C"},
        {"C:\\SRC\\prog.c", "PROG.C"},
        {"a:prog.pas", "PROG.PAS"},
        {"prog", "PROG."},
        {"prog.", "PROG."},
        {"a.b.c", "A.B.C"},
        {"..\\src\\makefile", "MAKEFILE."},
        {"old.src\\readme", "README."},
        {".profile", ".PROFILE"},
        {"", "."},
        {"Mixed_Case-1.Cpp", "MIXED_CASE-1.CPP"},
        {"\xE9t\xE9.c", "\xE9T\xE9.C"},  // only a to z change
        {"{abc}.`z~", "{ABC}.`Z~"},
        // Longer than the title's room: the whole name and extension, cut to 29.
        {"a_rather_long_file_name_indeed.cpp", "A_RATHER_LONG_FILE_NAME_INDEE"},
        {"short.extension_that_is_long", "SHORT.EXTENSION_THAT_IS_LONG"},
        {"src/x.extension_that_is_much_longer", "X.EXTENSION_THAT_IS_MUCH_LONG"},
    };
    for (const auto& c : cases) EXPECT_EQ(make_listing_title(c.argument).text(), c.title) << c.argument;
}

TEST(MakeListingTitle, NeverExceedsItsRoomForAnyLength) {
    for (std::size_t length : {0u, 1u, 28u, 29u, 30u, 63u, 64u, 100000u}) {
        const std::string argument(length, 'a');
        const std::string title = length < 29 ? std::string(length, 'A') + "." : std::string(29, 'A');
        EXPECT_EQ(make_listing_title(argument).text(), title) << length;
    }
}

// In UTF-8 every well-formed character takes its capital from towupper();
// a-z alone stays the rule for ASCII, and a byte that is not part of a
// character stays as it is.
TEST(MakeListingTitle, InUtf8CapitalisesEveryCharacter) {
    const test::Utf8Locale locale;
    ASSERT_TRUE(locale.set());
    const struct {
        std::string argument, title;
    } cases[] = {
        {"caf\xC3\xA9.c", "CAF\xC3\x89.C"},
        {"\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB.c", "\xD0\xA4\xD0\x90\xD0\x99\xD0\x9B.C"},  // файл
        {"\xCE\xBB\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82.c", "\xCE\x9B\xCE\x8C\xCE\x93\xCE\x9F\xCE\xA3.C"},  // λόγος
        {"stra\xC3\x9F" "e.txt", "STRA\xC3\x9F" "E.TXT"},  // ß has no capital of its own
        {"\xE4\xB8\xAD\xE6\x96\x87.c", "\xE4\xB8\xAD\xE6\x96\x87.C"},  // 中文
        {"\xC9\x90.c", "\xE2\xB1\xAF.C"},  // a capital longer than its letter
        {"\xC4\xB1.c", "I.C"},                 // and one shorter
        {"\xE9t\xE9.c", "\xE9T\xE9.C"},        // Latin-1: bytes, not characters
        {"ab\xC3.c\xE2\x82", "AB\xC3.C\xE2\x82"},
        {"\xED\xA0\x80x.c", "\xED\xA0\x80X.C"},  // a surrogate is not a character
        {"fix.c", "FIX.C"},
        // Capitals first, then the cut at 29 bytes before a character that would not fit.
        {std::string(28, 'a') + "\xC3\xA9.c", std::string(28, 'A')},
        {std::string(27, 'a') + "\xC3\xA9.c", std::string(27, 'A') + "\xC3\x89"},
        {std::string(26, 'a') + "\xE4\xB8\xAD.c", std::string(26, 'A') + "\xE4\xB8\xAD"},
        {std::string(27, 'a') + "\xC9\x90.c", std::string(27, 'A')},
        {std::string(28, 'a') + "\xC4\xB1.c", std::string(28, 'A') + "I"},
        {std::string(28, 'a') + "\xC3", std::string(28, 'A') + "\xC3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(make_listing_title(c.argument, Charset::utf8).text(), c.title) << c.argument;
    EXPECT_EQ(make_listing_title("caf\xC3\xA9.c", Charset::bytes).text(), "CAF\xC3\xA9.C");
}

}  // namespace
}  // namespace srclist
