#!/usr/bin/env bash
# Sets Zendrel up on Debian 12 and then runs it or its tests.
#   ./zendrel.sh run    install what is missing, build, start the program
#   ./zendrel.sh test   install what is missing, build, run every test headless;
#                       make and install the Debian package and run the
#                       installed program's end-to-end test as a user who is
#                       not root; then the tests again built with the
#                       sanitizers, then the fuzzers
#   ./zendrel.sh bench [--start-up] [--sizes N,N,...] [--runs R]
#                       install what is missing, build, run the benchmark
#   ./zendrel.sh reliability [KILLS] [FUZZ-SECONDS]
#                       kill each write KILLS times (250) and run each fuzzer
#                       FUZZ-SECONDS (600): the README's figures
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake make g++ qt6-base-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n libsqlite3-dev libicu-dev libcsv-dev libuchardet-dev mdbtools-dev fonts-dejavu-core fonts-liberation qtkeychain-qt6-dev librsvg2-bin libxcb-damage0-dev)
test_packages=(xvfb xauth xdotool x11-utils poppler-utils sqlite3 python3-vobject radicale vdirsyncer appstream desktop-file-utils dpkg-dev file fp-units-db mrtg-contrib lintian)
bench_packages=(sqlite3 abook xvfb radicale vdirsyncer locales)
fuzz_packages=(clang libclang-rt-14-dev libfuzzer-14-dev)

# What needs root is run through sudo by anyone else.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    as_root apt-get update
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# Qt wants a private runtime folder; root has none by default.
private_runtime_folder() {
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
    chmod 700 "$XDG_RUNTIME_DIR"
}

# The start-up figures run the program in C.UTF-8 and in a named locale,
# which a fresh machine does not have.
named_locale() {
    locale -a | grep -qx 'en_US.utf8' && return 0
    as_root sed -i 's/^# *\(en_US.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    as_root locale-gen
}

# A compiler cache, where one is installed, makes rebuilds of unchanged files quick.
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

build() {
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}"
    cmake --build build -j "$(nproc)"
}

# The whole suite again, built with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/: a report fails its test. The
# only leak let pass is one inside the system's D-Bus library.
sanitized_tests() {
    local flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
    cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS="$flags" "${launcher[@]}" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
    cmake --build build-asan -j "$(nproc)"
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        LSAN_OPTIONS=suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0 \
        ctest --test-dir build-asan --output-on-failure --timeout 900
}

# The Debian package as a user gets it: made by cpack from build/,
# checked by lintian, installed by apt, and the installed program's end-to-end test run as the
# user zendrel-test (made when missing), whose first start copies the
# installed empty book into their data folder (a fresh XDG_DATA_HOME).
installed_test() {
    local user=zendrel-test
    (cd build && cpack -G DEB)
    # Debian's checks of a package: no error.
    lintian --fail-on error ./build/zendrel_*.deb
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --reinstall ./build/zendrel_*.deb
    id "$user" >/dev/null 2>&1 || as_root useradd -m "$user"
    # The user reads the script from a folder of their own, not from this clone.
    local place
    place=$(mktemp -d)
    cp tests/e2e/start_and_exit.sh "$place/"
    mkdir "$place/data"
    chmod -R a+rX "$place"
    as_root chown "$user" "$place/data"
    local rc=0 home
    home=$(getent passwd "$user" | cut -d: -f6)
    as_root runuser -u "$user" -- env -i PATH=/usr/bin:/bin HOME="$home" XDG_DATA_HOME="$place/data" \
        LANG=C.UTF-8 xvfb-run -a -s "-screen 0 1280x1024x24" \
        bash "$place/start_and_exit.sh" /usr/bin/zendrel "$place/data/Zendrel/Zendrel.mdb" --installed || rc=$?
    as_root rm -rf "$place"
    return "$rc"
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
    installed_test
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
    named_locale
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
