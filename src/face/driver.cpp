// The run: file name, options, listing, messages and exit status.
#include "face/driver.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "face/options.hpp"
#include "face/title.hpp"
#include "listing/listing.hpp"
#include "listing/settings.hpp"
#include "listing/text_output.hpp"
#include "platform/spooler.hpp"

namespace srclist {
namespace {

// The input and output buffers of the listing. They live in static storage,
// as all of a listing's fixed state may: on the stack they would take more
// than a small stack (ulimit -s) has room for.
struct IoBuffers {
    static constexpr std::size_t size = 128 * 1024;
    std::array<char, size> input;
    std::array<char, size> output;
    std::optional<Utf8Widths> widths;  // the tables of UTF-8 mode
};
static_assert(IoBuffers::size >= min_input_buffer && IoBuffers::size >= min_output_buffer);
IoBuffers io_buffers;

// Standard output as a text stream. Each message goes out as soon as it is
// made, so that it precedes the listing when both go to the same place.
class Console {
public:
    explicit Console(const SystemCalls& sys)
        : out_(buffer_, [&sys](std::string_view bytes) {
              return write_all(sys, standard_output, bytes);
          }) {}

    void say(std::string_view message) {
        out_.text(message);
        out_.flush();
    }

    void say(std::string_view before, std::int16_t value, std::string_view after) {
        out_.text(before);
        out_.number(value);
        out_.text(after);
        out_.flush();
    }

    // An error: its message, and status 1.
    int fail(std::string_view message) {
        say(message);
        return 1;
    }

    bool failed() const { return out_.failed(); }

private:
    std::array<char, 128> buffer_;
    TextOutput out_;
};

// Takes the options in order, confirming each; the status of a bad one.
std::optional<int> take_options(std::span<const char* const> words, Settings& settings, Console& console) {
    for (const char* word : words) {
        switch (apply_option(word, settings)) {
        case OptionResult::max_lines_set:
            console.say("Max lines per page = ", settings.max_lines, "\n");
            break;
        case OptionResult::tab_width_set:
            console.say("Tabs every ", settings.tab_width, " columns\n");
            break;
        case OptionResult::missing_dash:
            return console.fail("Option must begin with dash\n");
        case OptionResult::illegal_letter:
            return console.fail("Illegal option\n");
        }
    }
    return std::nullopt;
}

constexpr std::string_view error_opening_printer = "Error opening printer\n";
constexpr std::string_view error_writing = "Error writing to printer\n";

// Lists the open source on `printer_fd`.
ListResult list_to(const SystemCalls& sys, int source_fd, int printer_fd, const ListingTitle& title,
                   const Settings& settings, SimdLevel level) {
    TextOutput printer(io_buffers.output, [&sys, printer_fd](std::string_view bytes) {
        return write_all(sys, printer_fd, bytes);
    });
    const SourceReader read = [&sys, source_fd](std::span<char> buffer) {
        return read_some(sys, source_fd, buffer);
    };
    return list_source(read, {io_buffers.input, io_buffers.widths}, title, settings, printer, level);
}

// The status after a listing, with the message of its failure if any.
int report(ListResult listed, Console& console) {
    switch (listed) {
    case ListResult::listed:
        break;
    case ListResult::read_failed:
        return console.fail("Error reading source-program file\n");
    case ListResult::write_failed:
        return console.fail(error_writing);
    }
    return console.failed() ? 1 : 0;
}

// The listing on descriptor 4, as it is made.
int print_on_descriptor_4(const SystemCalls& sys, int source_fd, const ListingTitle& title,
                          const Settings& settings, SimdLevel level, Console& console) {
    // Listing a file into itself would never end: it grows by each line read.
    if (same_file(sys, printer_descriptor, source_fd)) return console.fail(error_opening_printer);
    return report(list_to(sys, source_fd, printer_descriptor, title, settings, level), console);
}

// The listing through the print spooler, which gets it only once it is
// complete. The source is closed by then, so that lp finds the descriptors
// it needs under a low limit of open files.
int print_through_lp(const SystemCalls& sys, UniqueFd& source, const ListingTitle& title, const Settings& settings,
                     SimdLevel level, Console& console) {
    PrintJob job(sys, title.text());
    if (!job.opened()) return console.fail(error_opening_printer);
    const ListResult listed = list_to(sys, source.get(), job.input(), title, settings, level);
    source.reset();
    // A listing cut short by a failed write is dropped with its file. One cut
    // short by a failed read was ended as at the end of the file, and is
    // printed; the read is then the one failure reported.
    if (listed == ListResult::write_failed) return report(listed, console);
    const Submission submitted = job.submit();
    if (listed == ListResult::read_failed) return report(listed, console);
    switch (submitted) {
    case Submission::printed:
        break;
    case Submission::not_started:
        return console.fail(error_opening_printer);
    case Submission::not_taken:
        return console.fail(error_writing);
    }
    return report(listed, console);
}

// The highest level of vector code the listing may use: the best the
// processor has, or the one SRCLIST_SIMD names, for tests, benchmarks and
// bug reports (capped at the processor's best, so never code it cannot
// run). Where SRCLIST_SIMD is set, standard error says which level runs,
// and when it names no level, that too.
SimdLevel level_asked(const SystemCalls& sys) {
    const char* asked = sys.environment("SRCLIST_SIMD");
    if (asked == nullptr || *asked == '\0') return best_level();
    const std::optional<SimdLevel> named = level_named(asked);
    const SimdLevel level = named.value_or(best_level());
    std::string note = "srclist: vector code ";
    note.append(level.name()).append(" (SRCLIST_SIMD=").append(asked);
    note += named ? ")\n" : " names no level)\n";
    write_all(sys, standard_error, note);
    return level;
}

}  // namespace

int run_srclist(std::span<const char* const> args, const SystemCalls& sys, Charset charset) {
    // Looked at before anything is opened, which could take descriptor 4.
    const bool printer_given = open_for_writing(sys, printer_descriptor);
    const SimdLevel level = level_asked(sys);
    Console console(sys);

    if (args.size() < 2) return console.fail("Usage: srclist FILE [-Tn] [-Ln]\n");

    Settings settings;
    settings.charset = charset;
    const ListingTitle title = make_listing_title(args[1], charset);
    UniqueFd source(sys, open_source(sys, args[1]));
    if (!source) return console.fail("Error opening source-program file\n");

    if (const auto status = take_options(args.subspan(2), settings, console)) return *status;
    // The printer is taken only now that the options are known to be good.
    if (printer_given) return print_on_descriptor_4(sys, source.get(), title, settings, level, console);
    return print_through_lp(sys, source, title, settings, level, console);
}

}  // namespace srclist
