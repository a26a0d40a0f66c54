// The vector code of one listing, chosen once at its start for the
// processor and the settings: one table of every kernel that runs per byte.
#pragma once

#include "byte_marks.hpp"
#include "settings.hpp"
#include "short_lines.hpp"
#include "simd.hpp"
#include "text_stream_decode.hpp"

namespace srclist {

struct Kernels {
    DecodeCode decode;            // finding and dropping carriage returns, cutting at a Ctrl-Z
    MarkWindow mark;              // the marks of reads (and in UTF-8 the bytes above 0x7F)
    MarkWindowAndHigh mark_characters;  // in UTF-8, the marks but for the bytes above 0x7F, and those apart
    ListShortLines short_lines;   // a stretch of short lines
};

inline Kernels choose_kernels(Simd simd, const Settings& settings) {
    const bool tabs = settings.tab_width != 0;
    return {decode_code(simd), mark_window_code(simd, tabs, settings.charset == Charset::utf8),
            mark_window_and_high_code(simd, tabs), short_lines_code(simd, tabs)};
}

}  // namespace srclist
