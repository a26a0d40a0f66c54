#!/usr/bin/env bash
# Times srclist against `expand -t4` and `cat` on generated sources of seven
# kinds, listing to /dev/null, and prints a table of MiB/s and of the CPU
# time of srclist over that of expand, then srclist's peak resident set on a
# small and a large input. srclist runs in both of its modes: LC_ALL=C (every
# byte a column) and LC_ALL=C.UTF-8 (characters). With --callgrind, also the
# instructions srclist runs per input byte on each kind, in both modes.
#
# The rounds are interleaved (each round runs every command on every kind)
# and the ratio is the median of the rounds' ratios, so that a machine whose
# speed drifts still gives a fair comparison. The corpora live in a
# temporary directory that is removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    cat <<'USAGE'
usage: bench/run.sh [--mib N] [--rounds N] [--rss-mib N] [--callgrind] [--callgrind-mib N] [--preset NAME]
  --mib N            size of each corpus in MiB (default 64; below 48 mostly times start-up)
  --rounds N         interleaved rounds (default 7)
  --rss-mib N        size of the large input for the peak resident set (default 1024)
  --callgrind        also count instructions per input byte under callgrind (needs valgrind)
  --callgrind-mib N  size of each corpus for callgrind (default 8)
  --preset NAME      the build to measure (default: default; portable: the plain
                     C++ paths that processors without vector code get)
USAGE
}

mib=64
rounds=7
rss_mib=1024
callgrind=no
callgrind_mib=8
preset=default
while [ $# -gt 0 ]; do
    case "$1" in
    --mib) mib=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --rss-mib) rss_mib=$2; shift 2 ;;
    --callgrind) callgrind=yes; shift ;;
    --callgrind-mib) callgrind_mib=$2; shift 2 ;;
    --preset) preset=$2; shift 2 ;;
    -h | --help) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
    esac
done

# The optimised build of the README (or the one named), and only the
# targets needed here.
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target srclist make_corpus measure >/dev/null
build=build/$preset
srclist=$build/src/srclist
make_corpus=$build/bench/make_corpus
measure=$build/bench/measure

work=$(mktemp -d "${TMPDIR:-/tmp}/srclist-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Every kind make_corpus makes, with its title; each aims at a quarter of
# the CPU of expand.
kinds=()
declare -A title=() target=()
while IFS=$'\t' read -r kind kind_title; do
    kinds+=("$kind")
    title[$kind]=$kind_title
    target[$kind]=0.25
done < <("$make_corpus" --kinds)

for kind in "${kinds[@]}"; do
    "$make_corpus" "$kind" "$mib" >"$work/$kind.src"
done

# One line per run: kind, command, round, CPU seconds.
times=$work/times
: >"$times"
run() {  # kind name round command...
    local kind=$1 name=$2 round=$3
    shift 3
    local figures
    figures=$("$measure" "$@")
    set -- $figures
    if [ "$4" != 0 ]; then
        echo "bench: $name on $kind ended with status $4" >&2
        exit 1
    fi
    echo "$kind $name $round $1" >>"$times"
}

for round in $(seq "$rounds"); do
    for kind in "${kinds[@]}"; do
        file=$work/$kind.src
        run "$kind" srclist "$round" env LC_ALL=C "$srclist" "$file"
        run "$kind" srclist-utf8 "$round" env LC_ALL=C.UTF-8 "$srclist" "$file"
        run "$kind" expand "$round" env LC_ALL=C expand -t4 "$file"
        run "$kind" cat "$round" cat "$file"
    done
done

# A build that lists nothing would time nothing worth knowing.
"$srclist" "$work/c.src" 4>"$work/listing" >/dev/null
[ -s "$work/listing" ] || { echo "bench: srclist printed nothing" >&2; exit 1; }

echo "srclist against expand -t4 and cat: $mib MiB a kind, $rounds rounds, CPU time" \
     "(user + system), listing to /dev/null; $(nproc) cores, $(date -u +%Y-%m-%d)"
[ "$mib" -ge 48 ] || echo "(below 48 MiB a kind the figures mostly time process start-up)"
echo
echo "| corpus | srclist MiB/s (C) | (C.UTF-8) | expand -t4 MiB/s | cat MiB/s | srclist / expand (C) | (C.UTF-8) | target |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|"
for kind in "${kinds[@]}"; do
    awk -v kind="$kind" -v mib="$mib" -v title="${title[$kind]}" -v target="${target[$kind]}" '
        function median(values, n,    i, j, t) {
            for (i = 2; i <= n; i++)
                for (j = i; j > 1 && values[j - 1] > values[j]; j--) {
                    t = values[j]; values[j] = values[j - 1]; values[j - 1] = t
                }
            return n % 2 ? values[(n + 1) / 2] : (values[n / 2] + values[n / 2 + 1]) / 2
        }
        $1 == kind { cpu[$2, $3] = $4; rounds[$3] = 1 }
        END {
            n = 0
            for (r in rounds) {
                n++
                s[n] = cpu["srclist", r]; u[n] = cpu["srclist-utf8", r]; e[n] = cpu["expand", r]; c[n] = cpu["cat", r]
                ratio[n] = e[n] > 0 ? s[n] / e[n] : 0
                uratio[n] = e[n] > 0 ? u[n] / e[n] : 0
            }
            printf "| %s | %s | %s | %s | %s | %.3f | %.3f | %s |\n", title, rate(median(s, n)),
                rate(median(u, n)), rate(median(e, n)), rate(median(c, n)), median(ratio, n), median(uratio, n), target
        }
        function rate(cpu) { return cpu > 0 ? sprintf("%.0f", mib / cpu) : "-" }' "$times"
done

# Peak resident set: a small input and a large one, both files, as a pipe
# fills less of the input buffer at a time; C source as bytes, and UTF-8
# source as characters.
peak() {  # kind locale MiB: srclist's peak resident set in KiB
    "$make_corpus" "$1" "$3" >"$work/rss.src"
    "$measure" env LC_ALL="$2" "$srclist" "$work/rss.src" | cut -d' ' -f3
    rm -f "$work/rss.src"
}
rm -f "$work"/*.src
echo
for mode in "c C" "utf8 C.UTF-8"; do
    set -- $mode
    small=$(peak "$1" "$2" 1)
    large=$(peak "$1" "$2" "$rss_mib")
    awk -v small="$small" -v large="$large" -v mib="$rss_mib" -v what="${title[$1]} in $2" 'BEGIN {
        printf "Peak resident set of srclist (%s): %.2f MiB at 1 MiB of input, %.2f MiB at %d MiB\n",
            what, small / 1024, large / 1024, mib }'
done

if [ "$callgrind" = yes ]; then
    echo
    echo "Instructions per input byte (callgrind, $callgrind_mib MiB a kind):"
    echo
    echo "| corpus | C | C.UTF-8 | C.UTF-8 / C |"
    echo "|---|---:|---:|---:|"
    count() {  # locale: the instructions of one run on cg.src
        LC_ALL=$1 valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" \
            "$srclist" "$work/cg.src" 4>/dev/null >/dev/null 2>"$work/cg.log"
        awk '/^summary:/ { print $2 }' "$work/cg.out"
    }
    for kind in "${kinds[@]}"; do
        "$make_corpus" "$kind" "$callgrind_mib" >"$work/cg.src"
        bytes_mode=$(count C)
        utf8_mode=$(count C.UTF-8)
        awk -v b="$bytes_mode" -v u="$utf8_mode" -v bytes="$((callgrind_mib * 1024 * 1024))" \
            -v title="${title[$kind]}" 'BEGIN { printf "| %s | %.3f | %.3f | %.3f |\n", title, b / bytes, u / bytes, u / b }'
    done
fi
