#!/usr/bin/env bash
# The instructions our Markdown writer and QTextDocument::toMarkdown() take
# to write each real-world-shaped document of the editor benchmark once,
# counted by callgrind, and their ratios: unlike times, the counts stay the
# same on a busy machine.
#
#   bench/editor/writer-instructions.sh [build folder]   (default: build)
#
# Needs valgrind. Callgrind cannot read the debug information the compiler
# writes, so it runs copies of the benchmark and of libquillet_core without
# it. Each document is written twice (QUILLET_BENCH_ITERATIONS=2) and the
# second call counts: the first may still set up what the process keeps
# (toMarkdown() asks the font database about each new font).
set -euo pipefail

build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

objcopy --strip-debug "$build/bench/editor/editor_benchmark" "$work/editor_benchmark"
objcopy --strip-debug "$build/src/libquillet_core.so" "$work/libquillet_core.so"

# Dumps are taken after calls named in full.
writer='NotesMarkdownWriter::markdown(QTextDocument const*)'
qt='QTextDocument::toMarkdown(QFlags<QTextDocument::MarkdownFeature>) const'
LD_LIBRARY_PATH="$work" QUILLET_BENCH_ITERATIONS=2 QT_QPA_PLATFORM=offscreen \
    valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$work/cg" \
    --toggle-collect="$writer" --toggle-collect="$qt" --dump-after="$writer" --dump-after="$qt" \
    "$work/editor_benchmark" --benchmark_filter='BM_RealWorld(Writer|ToMarkdown)/' --benchmark_color=false \
    >"$work/output" 2>"$work/valgrind.log" || { cat "$work/valgrind.log" >&2; exit 1; }

# The documents' names, in the order of their runs: as the benchmark lists them at the end.
sed -n '/^real-world-shaped documents:/,$p' "$work/output" | sed -n 's/^ *\([^ ]*\) (.*lines).*/\1/p' >"$work/names"

# One dump per call, in the order of the calls: the trigger names the side.
for ((i = 1; ; ++i)); do
    dump="$work/cg.$i"
    [ -e "$dump" ] || break
    side=$(sed -n 's/^desc: Trigger: --dump-after=\(.*\)$/\1/p' "$dump")
    count=$(sed -n 's/^summary: \([0-9]*\)$/\1/p' "$dump")
    case "$side" in
    NotesMarkdownWriter*) echo "writer $count" ;;
    QTextDocument*) echo "qt $count" ;;
    esac
done >"$work/counts"

awk -v names="$work/names" '
    BEGIN { while ((getline name < names) > 0) label[n++] = name }
    # After the warm-up call, two calls a document: the second counts.
    $1 == "writer" { if (w++ % 2 == 0 && w > 1) writer[(w - 3) / 2] = $2 }
    $1 == "qt" { if (q++ % 2 == 0 && q > 1) qt[(q - 3) / 2] = $2 }
    END {
        printf "%-28s %12s %12s %6s\n", "document", "writer", "toMarkdown", "ratio"
        for (i = 0; i < n; ++i) {
            printf "%-28s %12d %12d %6.2f\n", label[i], writer[i], qt[i], qt[i] ? writer[i] / qt[i] : 0
            sw += writer[i]; sq += qt[i]
        }
        printf "%-28s %12d %12d %6.2f\n", "all (sums)", sw, sq, sq ? sw / sq : 0
    }' "$work/counts"
