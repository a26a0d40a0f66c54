#!/usr/bin/env bash
# Times one build of srclist against another, paired: each round runs both
# on every kind of generated source, in both modes (LC_ALL=C and
# LC_ALL=C.UTF-8), in turn (the first of the pair alternating from round to
# round), and the ratio of CPU times (user + system) is taken pair by pair;
# the table gives the median of each, the median ratio of NEW to BASE, the
# median ratio of each build's UTF-8 mode to its byte mode, and NEW's peak
# resident set. Pin it to quiet cores (taskset -c 12,13 bench/paired.sh ...)
# and give at least 11 rounds; SRCLIST_SIMD, if set, reaches both builds.
#
#   bench/paired.sh NEW BASE [ROUNDS [MIB [KIND...]]]
#
# NEW and BASE are srclist executables; the corpora are made by this
# tree's build (default preset) in a temporary directory that is removed at
# the end. ROUNDS defaults to 11, MIB to 128, the kinds to all but random.
set -euo pipefail
cd "$(dirname "$0")/.."

[ $# -ge 2 ] || { sed -n '2,16p' "$0" >&2; exit 2; }
new=$(realpath "$1") base=$(realpath "$2")
rounds=${3:-11} mib=${4:-128}
shift $(($# < 4 ? $# : 4))
kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(c crlf long tabs tiny utf8 utf8-scripts utf8-mixed)

cmake --preset default >/dev/null
cmake --build --preset default --target make_corpus measure >/dev/null
make_corpus=build/default/bench/make_corpus
measure=build/default/bench/measure

work=$(mktemp -d "${TMPDIR:-/tmp}/srclist-paired-XXXXXX")
trap 'rm -rf "$work"' EXIT
for kind in "${kinds[@]}"; do "$make_corpus" "$kind" "$mib" >"$work/$kind.src"; done

# One line per run: kind, locale, build, round, CPU seconds, peak KiB.
for round in $(seq "$rounds"); do
    for kind in "${kinds[@]}"; do
        for locale in C C.UTF-8; do
            order="new base"
            [ $((round % 2)) = 1 ] || order="base new"
            for build in $order; do
                set -- $("$measure" env LC_ALL=$locale "${!build}" "$work/$kind.src")
                [ "$4" = 0 ] || { echo "paired: $build on $kind ended with status $4" >&2; exit 1; }
                echo "$kind $locale $build $round $1 $3"
            done
        done
    done
done >"$work/times"

awk '
function median(a, n,    i, j, t) {
    for (i = 2; i <= n; i++)
        for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
}
{ cpu[$1, $2, $3, $4] = $5; if ($3 == "new") peak[$1, $2] = $6; if (!($1 in seen)) { seen[$1] = 1; order[++kinds] = $1 }; rounds[$4] = 1 }
END {
    print "| corpus | mode | BASE CPU s | NEW CPU s | NEW / BASE | BASE UTF-8 / C | NEW UTF-8 / C | NEW peak KiB |"
    print "|---|---|---:|---:|---:|---:|---:|---:|"
    for (i = 1; i <= kinds; i++) {
        k = order[i]
        for (m = 1; m <= 2; m++) {
            locale = m == 1 ? "C" : "C.UTF-8"
            n = 0
            for (r in rounds) {
                n++
                b[n] = cpu[k, locale, "base", r]; w[n] = cpu[k, locale, "new", r]; q[n] = w[n] / b[n]
                ub[n] = cpu[k, "C.UTF-8", "base", r] / cpu[k, "C", "base", r]
                un[n] = cpu[k, "C.UTF-8", "new", r] / cpu[k, "C", "new", r]
            }
            printf "| %s | %s | %.4f | %.4f | %.3f | %s | %s | %d |\n", k, locale, median(b, n), median(w, n),
                median(q, n), m == 2 ? sprintf("%.3f", median(ub, n)) : "", m == 2 ? sprintf("%.3f", median(un, n)) : "",
                peak[k, locale]
        }
    }
}' "$work/times"
