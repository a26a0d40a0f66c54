// Splitting the file name and building the page title.
#include <gtest/gtest.h>

#include <string>

#include "title.hpp"

namespace srclist {
namespace {

// Tables of file names, most written as a user might type them, go through split_file_name and
// make_listing_title, and each result is compared with the text expected. The split cases fix
// where the drive, directory, name and extension begin and end; the title cases then fix how name
// and extension are joined, put in capitals and cut to 29 characters. The cases share no state,
// and a failed check prints its argument or length and lets the rest run.
TEST(SplitFileName, FindsDriveDirectoryNameAndExtension) {
    // The drive runs through the last colon, so x:y:z.c gives x:y:, and the directory loses its
    // final separator, of either kind. Only a dot after that separator starts the extension:
    // old.src\readme has none, and a.b.c splits at its second dot.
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
    // The path has 60 + 1 + 5 = 66 characters and the name starts at offset 61, so a split that
    // kept only the first 63 would find "ab" and no extension.
    EXPECT_EQ(split_file_name(dir + "/abc.c").name, "abc");
    EXPECT_EQ(split_file_name(dir + "/abc.c").extension, "c");
    EXPECT_EQ(split_file_name(dir + "/abc.c").directory, dir);
    // The split itself sets no limit on a name; only the title is cut.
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
    // The dot stays even when the extension is empty, so prog and prog. share a title and an empty
    // argument gives a lone dot.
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
    // The lengths lie on both sides of the limit: 28 letters and the dot fill the 29 places
    // exactly, while 29 letters leave no place for the dot.
    for (std::size_t length : {0u, 1u, 28u, 29u, 30u, 63u, 64u, 100000u}) {
        const std::string argument(length, 'a');
        const std::string title = length < 29 ? std::string(length, 'A') + "." : std::string(29, 'A');
        EXPECT_EQ(make_listing_title(argument).text(), title) << length;
    }
}

}  // namespace
}  // namespace srclist
