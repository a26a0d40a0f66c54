// The listing through lp to a driverless printer, as most printers sold
// today are used: a private CUPS server with a queue made by
// `lpadmin -m everywhere` for a simulated IPP Everywhere printer, which
// takes PDF, or PWG raster only. What reaches the printer is counted in
// sheets, and its name read back from the printer. Reported as skipped,
// with the reason, where any of it cannot be run.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cups_required.hpp"
#include "driverless_printer.hpp"
#include "expected_listing.hpp"
#include "private_cups.hpp"
#include "process.hpp"

namespace srclist::test {
namespace {

// A sheet's size in points, as the document gives it.
struct Sheet {
    int width = 0, height = 0;
    bool operator==(const Sheet&) const = default;
};

void PrintTo(const Sheet& sheet, std::ostream* out) { *out << sheet.width << "x" << sheet.height; }

constexpr Sheet letter{612, 792};
constexpr Sheet a4{595, 842};

std::uint32_t big_endian(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The lines of one page of PWG raster, from `at`: each group of lines is a
// repeat count and one line, in runs of repeated pixels (0-127), of
// literal ones (129-255), or the rest of the line blank (128). The
// position after them, or nullopt where they run past the end.
std::optional<std::size_t> skip_pwg_lines(const std::string& bytes, std::size_t at, std::uint32_t height,
                                          std::uint32_t line_bytes, std::uint32_t pixel) {
    for (std::uint32_t lines = 0; lines < height;) {
        if (at >= bytes.size()) return std::nullopt;
        lines += static_cast<unsigned char>(bytes[at++]) + 1u;
        for (std::uint32_t filled = 0; filled < line_bytes;) {
            if (at >= bytes.size()) return std::nullopt;
            const unsigned code = static_cast<unsigned char>(bytes[at++]);
            const std::uint32_t run = code < 128 ? code + 1 : 257 - code;
            if (code == 128) filled = line_bytes;
            else filled += run * pixel;
            at += code < 128 ? pixel : run * pixel;
        }
    }
    return at <= bytes.size() ? std::optional(at) : std::nullopt;
}

// The sheets of a PWG raster document ("RaS2", then each page's header of
// 1796 bytes and its lines); nullopt when the bytes are not one whole.
std::optional<std::vector<Sheet>> pwg_sheets(const std::string& bytes) {
    constexpr std::size_t header = 1796;
    if (!bytes.starts_with("RaS2")) return std::nullopt;
    std::vector<Sheet> sheets;
    for (std::size_t at = 4; at < bytes.size();) {
        if (bytes.size() - at < header || bytes.compare(at, 10, std::string("PwgRaster\0", 10)) != 0)
            return std::nullopt;
        sheets.push_back({static_cast<int>(big_endian(bytes, at + 352)), static_cast<int>(big_endian(bytes, at + 356))});
        const std::uint32_t pixel = std::max(1u, big_endian(bytes, at + 388) / 8);
        const auto end = skip_pwg_lines(bytes, at + header, big_endian(bytes, at + 376), big_endian(bytes, at + 392), pixel);
        if (!end) return std::nullopt;
        at = *end;
    }
    return sheets;
}

class Driverless : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string reason = driverless_queue_unavailable(); !reason.empty())
            return skip_or_fail_without_cups(reason);
        cups = std::make_unique<PrivateCups>();
    }

    // A printer that takes this format (one a test), and the default queue
    // for it, on this paper.
    void add_printer(const std::string& format, const std::string& page_size = "") {
        if (!printer) printer = std::make_unique<DriverlessPrinter>(format);
        cups->add_driverless_queue("driverless", printer->uri(), page_size);
    }

    // srclist run on `file` with `args` in the locale, through lp to the
    // printer; the document the printer got, as its job `id`.
    std::string print(const std::string& file, const std::string& args, int id,
                      const std::string& locale = "C") const {
        const Outcome outcome = scratch.shell(cups->environment() + "LC_ALL=" + locale + " \"$SRCLIST\" " + file +
                                              " " + args + " 2>err");
        EXPECT_EQ(outcome.status, 0) << file;
        EXPECT_EQ(scratch.read("err"), "") << file;
        EXPECT_TRUE(cups->wait_until_idle()) << cups->pending();
        const std::optional<std::string> document = printer->document(id);
        EXPECT_TRUE(document) << file << ": the printer got no job " << id;
        return document.value_or("");
    }

    // The sheets of a PDF document; none when pdfinfo cannot read it.
    std::vector<Sheet> pdf_sheets(const std::string& document) const {
        scratch.write("job.pdf", document);
        const std::string info = scratch.shell("pdfinfo job.pdf 2>&1").out;
        const std::size_t pages = info.find("\nPages:");
        const std::size_t size = info.find("\nPage size:");
        if (pages == std::string::npos || size == std::string::npos) return {};
        const double width = std::atof(info.c_str() + size + 11);
        const double height = std::atof(info.c_str() + info.find(" x ", size) + 3);
        return std::vector<Sheet>(std::strtoul(info.c_str() + pages + 7, nullptr, 10),
                                  {static_cast<int>(width + 0.5), static_cast<int>(height + 0.5)});
    }

    Scratch scratch;
    std::unique_ptr<PrivateCups> cups;
    std::unique_ptr<DriverlessPrinter> printer;
};

// A page of the listing is a sheet, named after the listing's title. The
// rows a sheet holds come from the margins the printer reports: 63 on
// Letter and 67 on A4, 3 of them the header's; a page that fills the sheet
// exactly is followed by a blank one (here the first two pages of three).
TEST_F(Driverless, PrintsEachPageOfTheListingOnASheetOfPdf) {
    const struct {
        std::string page_size;
        Sheet sheet;
        int lines_per_page;
        std::size_t sheets;
    } cases[] = {
        {"Letter", letter, 55, 3},
        {"Letter", letter, 59, 3},
        {"Letter", letter, 60, 5},
        {"A4", a4, 63, 3},
        {"A4", a4, 64, 5},
    };
    int id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page_size + " -L" + std::to_string(c.lines_per_page));
        add_printer("application/pdf", c.page_size);
        scratch.write("prog.c", tabbed_lines(3 * c.lines_per_page - 10));
        const std::string document = print("prog.c", "-L" + std::to_string(c.lines_per_page), ++id);
        EXPECT_EQ(pdf_sheets(document), std::vector<Sheet>(c.sheets, c.sheet));
        EXPECT_EQ(printer->job_name(id), "PROG.C");
    }
}

// A printer that takes nothing but PWG raster gets the listing rendered,
// a page a sheet.
TEST_F(Driverless, PrintsEachPageOfTheListingOnASheetOfPwgRaster) {
    add_printer("image/pwg-raster");
    scratch.write("prog.c", tabbed_lines(3 * 55 - 10));
    const std::string document = print("prog.c", "", 1);
    EXPECT_EQ(pwg_sheets(document), std::vector<Sheet>(3, letter)) << document.size() << " bytes";
    EXPECT_EQ(printer->job_name(1), "PROG.C");
}

// In UTF-8 mode, text beyond ASCII (of two and three bytes a character)
// arrives whole, and so does a title beyond ASCII.
TEST_F(Driverless, PrintsUtf8TextInUtf8Mode) {
    add_printer("application/pdf");
    scratch.write("café.c", tabbed_lines(3 * 55 - 10, "Grüße, ж, λ, 中文 and ½"));
    const std::string document = print("café.c", "", 1, "C.UTF-8");
    EXPECT_EQ(pdf_sheets(document), std::vector<Sheet>(3, letter));
    EXPECT_EQ(printer->job_name(1), "CAFÉ.C");
}

}  // namespace
}  // namespace srclist::test
