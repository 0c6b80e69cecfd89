#!/usr/bin/env bash
# Builds the readers' fuzz target with clang, libFuzzer, AddressSanitizer
# (leaks included) and UndefinedBehaviorSanitizer in build-fuzz-interop/,
# and runs it for SECONDS (60 unless given) from the seed corpus. A crash, a
# hang of more than a second, a leak or a sanitizer report fails the run;
# the input that caused it is kept in build-fuzz-interop/found/.
#   interop/fuzz/run.sh [SECONDS]
set -euo pipefail
seconds=${1:-60}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$root/build-fuzz-interop
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="$flags" -DZENDREL_FUZZ=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_readers

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# New inputs go to a scratch corpus, so the seeds in the source tree stay as they are.
corpus=$build/corpus
mkdir -p "$corpus" "$build/found"
log=$build/fuzz_readers.log
echo "== fuzz_readers for ${seconds} s"
if ! "$build/bin/fuzz_readers" -max_total_time="$seconds" -timeout=1 -detect_leaks=1 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="$build/found/" "$corpus" "$here/corpus" >"$log" 2>&1; then
    tail -n 80 "$log"
    echo "fuzz_readers failed: the input is in $build/found/" >&2
    exit 1
fi
grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$log"
