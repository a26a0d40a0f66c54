// The vector code inside the listing's walk: the marks of 64 bytes, and
// the fixed-size stores of runs and spaces. The walk is one template
// (listing_walk.hpp), built with PlainWalk for every processor and once more
// for each walk below, inside a function built for that walk's
// instructions, so that these kernels inline into its loop: a call per 64
// bytes and stores of 16 bytes cost more than the work itself on long
// lines. Each walk's Kernels holds the sets it calls through pointers and
// nothing else, so that a level of the ladder (listing/levels.cpp) can name
// no kernel its walk would not call.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "kernels/byte_marks.hpp"
#include "kernels/kernel_sets.hpp"
#include "kernels/marks_x86.hpp"
#include "kernels/short_lines.hpp"
#include "kernels/short_lines_step.hpp"
#include "kernels/utf8_runs.hpp"
#include "kernels/utf8_runs_step.hpp"
#include "kernels/vector_code.hpp"

namespace srclist {

// Plain C++ stores, and the marks through the kernel chosen for the
// processor (byte_marks.cpp).
struct PlainWalk {
    // The kernels it calls, one set of each family.
    struct Kernels {
        using Walk = PlainWalk;
        const KernelSet<DecodeCode>* decode;
        const KernelSet<MarkSet>* marks;
        const KernelSet<ShortLinesSet>* short_lines;
        const KernelSet<CountRun>* count_run;
        Features needs() const { return decode->needs | marks->needs | short_lines->needs | count_run->needs; }
    };

    template <bool high>
    struct Marks {
        MarkKernel chosen;
        Marks(const Kernels& kernels, bool tabs) : chosen(kernels.marks->code.by[tabs][high]) {}
        [[gnu::always_inline]] std::uint64_t operator()(const char* bytes) const { return chosen(bytes); }
    };
    static void copy64(char* out, const char* from) { std::memcpy(out, from, 64); }
    static constexpr std::size_t first_run_store = 16;

    // A stretch of short lines, through the kernel chosen for the processor.
    struct Stretches {
        ListShortLines chosen;
        Stretches(const Kernels& kernels, bool tabs) : chosen(kernels.short_lines->code.by_tabs[tabs]) {}
        [[gnu::always_inline]] ShortLines operator()(const char* text, char* out, std::uint32_t most) const {
            return chosen(text, out, most);
        }
    };

    // The columns of a run of UTF-8 before a tab, through the kernel chosen
    // for the processor.
    struct Counts {
        CountRun chosen;
        explicit Counts(CountRun kernel) : chosen(kernel) {}
        [[gnu::always_inline]] int operator()(const char* run, std::size_t length, const VouchedLeads& leads) const {
            return chosen(run, length, leads);
        }
    };

    // 64 spaces, one fixed-size store (the compiler's constant).
    struct Blanks {
        static constexpr char spaces[65] = "                                                                ";
        static void put(char* out) { std::memcpy(out, spaces, 64); }
    };
};

#if SRCLIST_X86
// AVX2 with BMI1, BMI2, LZCNT and POPCNT: the marks by a shuffle, and 64
// bytes in two stores. The compiler breaks a copy of 64 bytes into four of
// 16 for this target, so the stores are spelt out.
struct Avx2Walk {
    // The kernels it calls; its marks and stretches are its own, taken in.
    struct Kernels {
        using Walk = Avx2Walk;
        const KernelSet<DecodeCode>* decode;
        const KernelSet<CountRun>* count_run;
        Features needs() const { return needs::avx2 | decode->needs | count_run->needs; }
    };

    template <bool high>
    struct Marks {
        static constexpr LowNibbleTable tables[2] = {low_nibble_table(false, high), low_nibble_table(true, high)};
        const LowNibbleTable* lookup;
        template <typename Kernels>  // this walk's, or those of one built on it
        Marks(const Kernels& /*kernels*/, bool tabs) : lookup(&tables[tabs]) {}
        [[gnu::always_inline]] MarkWords operator()(const char* bytes) const {
            return mark_words_avx2_by<high>(bytes, *lookup);
        }
    };

    // A stretch of short lines by the step with AVX2 and BMI2, taken in.
    struct Stretches {
        bool tabs;
        Stretches(const Kernels& /*kernels*/, bool expand_tabs) : tabs(expand_tabs) {}
        [[gnu::always_inline]] ShortLines operator()(const char* text, char* out, std::uint32_t most) const {
            return tabs ? stretch::list_stretch_avx2<true>(text, out, most)
                        : stretch::list_stretch_avx2<false>(text, out, most);
        }
    };

    // The columns of a run of UTF-8 before a tab by the count of AVX2,
    // taken in: out of line, the call kept the walk of characters' marks
    // in memory (see bench/README.md).
    struct Counts {
        explicit Counts(CountRun /*chosen*/) {}
        [[gnu::always_inline]] int operator()(const char* run, std::size_t length, const VouchedLeads& leads) const {
            return runs::count_by_leads_avx2(run, length, leads);
        }
    };

    static constexpr std::size_t first_run_store = 64;
    [[SRCLIST_TARGET_AVX2]] static void copy64(char* out, const char* from) {
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 32));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), low);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32), high);
    }

    // 64 spaces: one load of 32 of its own and two stores. The compiler
    // would make a constant anew for every run, in three instructions.
    struct Blanks {
        std::array<char, 32> spaces;
        Blanks() { spaces.fill(' '); }
        [[SRCLIST_TARGET_AVX2]] void put(char* out) const {
            const __m256i blanks = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(spaces.data()));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), blanks);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32), blanks);
        }
    };
};

// The AVX2 walk with the stretches of short lines by AVX-512's expanding
// loads (short_lines_step.hpp), called through the kernels' table: the
// walk stays code built for AVX2, as g++ 12 would not take the AVX2 code
// it inlines (its marks, stores and count) into a function built for
// AVX-512, and called it. Its marks of 64 bytes in one step and stores of
// 64 in one took 1.02 to 1.09 of the AVX2 walk's CPU here (with the words
// of marks out of the mask registers), so they are AVX2's.
struct Avx512Walk {
    // The kernels it calls: AVX2's, and the stretches of AVX-512.
    struct Kernels {
        using Walk = Avx512Walk;
        const KernelSet<DecodeCode>* decode;
        const KernelSet<ShortLinesSet>* short_lines;
        const KernelSet<CountRun>* count_run;
        Features needs() const { return needs::avx2 | decode->needs | short_lines->needs | count_run->needs; }
    };

    template <bool high>
    using Marks = Avx2Walk::Marks<high>;

    struct Stretches {
        ListShortLines chosen;
        Stretches(const Kernels& kernels, bool tabs) : chosen(kernels.short_lines->code.by_tabs[tabs]) {}
        [[gnu::always_inline]] ShortLines operator()(const char* text, char* out, std::uint32_t most) const {
            return chosen(text, out, most);
        }
    };

    using Counts = Avx2Walk::Counts;
    using Blanks = Avx2Walk::Blanks;
    static constexpr std::size_t first_run_store = Avx2Walk::first_run_store;
    [[SRCLIST_TARGET_AVX2]] static void copy64(char* out, const char* from) { Avx2Walk::copy64(out, from); }
};
#endif

}  // namespace srclist
