// The vector code of one listing, chosen once at its start for the
// processor and the settings: one table of every kernel that runs per byte.
#pragma once

#include "kernels/byte_marks.hpp"
#include "listing/settings.hpp"
#include "kernels/short_lines.hpp"
#include "kernels/simd.hpp"
#include "kernels/text_stream_decode.hpp"
#include "kernels/utf8_runs.hpp"

namespace srclist {

struct Kernels {
    DecodeCode decode;            // finding and dropping carriage returns, cutting at a Ctrl-Z
    MarkWindow mark;              // the marks of reads
    MarkWindow mark_and_high;     // in UTF-8, with the bytes above 0x7F, for the walk of ASCII
    ListShortLines short_lines;   // a stretch of short lines
    CountRun count_run;           // in UTF-8, the columns of a run before a tab by its lead bytes
};

inline Kernels choose_kernels(Simd simd, const Settings& settings) {
    const bool tabs = settings.tab_width != 0;
    return {decode_code(simd), mark_window_code(simd, tabs), mark_window_code(simd, tabs, true),
            short_lines_code(simd, tabs), count_run_code(simd)};
}

}  // namespace srclist
