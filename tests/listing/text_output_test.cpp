// The output text stream.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listing/text_output.hpp"
#include "recording_stream.hpp"

namespace srclist {
namespace {

using Printer = test::RecordingStream;

TEST(TextOutput, WritesNewlinesAsCrLfAndFillsItsBufferBeforeWriting) {
    // The small sizes split CR from LF, and a number from its sign, across writes; 4096 holds the
    // whole text, so that only the flush writes it.
    for (const std::size_t size : {1u, 2u, 3u, 7u, 4096u}) {
        Printer p(size);
        p.out.text("a\nbc\n\n");
        p.out.raw("de");
        p.out.number(-32768);
        p.out.raw("\f     ");
        p.out.number(0);
        p.out.newline();
        EXPECT_TRUE(p.out.flush());
        EXPECT_EQ(p.printed, "a\r\nbc\r\n\r\nde-32768\f     0\r\n") << size;
        // The last write may be shorter: it is what the flush found left.
        for (std::size_t i = 0; i + 1 < p.writes.size(); ++i) EXPECT_EQ(p.writes[i], size) << size;
    }
}

TEST(TextOutput, TakesNothingMoreOnceTheSinkHasFailed) {
    // A buffer of 4 bytes and a sink that fails at its second write: "abcd" goes out, "efgh" is
    // refused and "ijkl" is never offered.
    Printer p(4, 2);
    p.out.raw("abcdefghijkl");
    EXPECT_TRUE(p.out.failed());
    EXPECT_FALSE(p.out.flush());
    EXPECT_EQ(p.printed, "abcd");
    EXPECT_EQ(p.writes.size(), 2u);  // the sink is never asked again
}

}  // namespace
}  // namespace srclist
