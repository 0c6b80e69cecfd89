#!/usr/bin/env bash
# Sets Zendrel up on Debian 12 and then runs it or its tests.
#   ./zendrel.sh run    install what is missing, build, start the program
#   ./zendrel.sh test   install what is missing, build, run every test headless;
#                       then again built with the sanitizers, then the fuzzers
#   ./zendrel.sh bench [--sizes N,N,...] [--runs R]
#                       install what is missing, build, run the benchmark
#   ./zendrel.sh reliability [KILLS] [FUZZ-SECONDS]
#                       kill each write KILLS times (250) and run each fuzzer
#                       FUZZ-SECONDS (600): the README's figures
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake make g++ qt6-base-dev libsqlite3-dev libicu-dev libcsv-dev libuchardet-dev fonts-dejavu-core fonts-liberation qtkeychain-qt6-dev)
test_packages=(xvfb xauth xdotool x11-utils poppler-utils sqlite3 python3-vobject radicale)
bench_packages=(sqlite3 abook)
fuzz_packages=(clang libclang-rt-14-dev libfuzzer-14-dev)

install_missing() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

# Qt wants a private runtime folder; root has none by default.
private_runtime_folder() {
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
    chmod 700 "$XDG_RUNTIME_DIR"
}

build() {
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build build -j "$(nproc)"
}

# The whole suite again, built with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/: a report fails its test. The
# only leak let pass is one inside the system's D-Bus library.
sanitized_tests() {
    local flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
    cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
    cmake --build build-asan -j "$(nproc)"
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        LSAN_OPTIONS=suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0 \
        ctest --test-dir build-asan --output-on-failure --timeout 900
}

case "${1:-}" in
run)
    install_missing "${packages[@]}"
    build
    exec build/bin/zendrel
    ;;
test)
    install_missing "${packages[@]}" "${test_packages[@]}" "${fuzz_packages[@]}"
    build
    private_runtime_folder
    ctest --test-dir build --output-on-failure --timeout 600
    sanitized_tests
    fuzz/run.sh 60
    ;;
reliability)
    install_missing "${packages[@]}" "${test_packages[@]}" "${fuzz_packages[@]}"
    build
    private_runtime_folder
    QTEST_FUNCTION_TIMEOUT=7200000 ZENDREL_KILLS=${2:-250} build/bin/test_restore_kill
    fuzz/run.sh "${3:-600}"
    ;;
bench)
    install_missing "${packages[@]}" "${bench_packages[@]}"
    build
    private_runtime_folder
    shift
    exec build/bin/zendrel_bench "$@"
    ;;
*)
    echo "usage: $0 run|test|bench [benchmark options]|reliability [kills] [fuzz seconds]" >&2
    exit 2
    ;;
esac
