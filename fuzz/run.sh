#!/usr/bin/env bash
# Builds the fuzz targets with clang (in build-fuzz/) and runs each for
# SECONDS (60 unless given) from the seed corpus; then the readers' targets
# in interop/fuzz when they exist. A crash, a hang of more than a second, a
# leak or a sanitizer report fails the run; what was found is kept in
# build-fuzz/fuzz/found/.
#   fuzz/run.sh [SECONDS]
set -euo pipefail
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
launcher=(); command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DZENDREL_FUZZ=ON "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)" --target zendrel_fuzz

# A smaller quarantine: recycling a full one took over a second on a busy machine.
export ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=64
# The books are written in memory: a sync to a busy disk can take longer than
# the second an input is given, and durability is not what is fuzzed here.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
mkdir -p "$build/fuzz/found"
for target in fuzz_book_open fuzz_restore_source; do
    corpus=$build/fuzz/corpus/$target
    mkdir -p "$corpus"
    echo "== $target for ${seconds} s"
    log=$build/fuzz/$target.log
    if ! "$build/bin/$target" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/fuzz/found/$target-" "$corpus" "$build/fuzz/seeds" >"$log" 2>&1; then
        tail -n 80 "$log"
        echo "$target failed: the input is in $build/fuzz/found/" >&2
        exit 1
    fi
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$log"
done
if [ -x "$root/interop/fuzz/run.sh" ]; then
    "$root/interop/fuzz/run.sh" "$seconds"
fi
