#!/usr/bin/env bash
# Sets Zendrel up on Debian 12 and then runs it or its tests.
#   ./zendrel.sh run    install what is missing, build, start the program
#   ./zendrel.sh test   install what is missing, build, run every test headless
#   ./zendrel.sh bench [--sizes N,N,...] [--runs R]
#                       install what is missing, build, run the benchmark
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake make g++ qt6-base-dev libsqlite3-dev libicu-dev libcsv-dev libuchardet-dev fonts-dejavu-core fonts-liberation)
test_packages=(xvfb xauth xdotool x11-utils poppler-utils sqlite3 python3-vobject)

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

case "${1:-}" in
run)
    install_missing "${packages[@]}"
    build
    exec build/bin/zendrel
    ;;
test)
    install_missing "${packages[@]}" "${test_packages[@]}"
    build
    private_runtime_folder
    cd build
    ctest --output-on-failure --timeout 600
    ;;
bench)
    install_missing "${packages[@]}"
    build
    private_runtime_folder
    shift
    exec build/bin/zendrel_bench "$@"
    ;;
*)
    echo "usage: $0 run|test|bench [benchmark options]" >&2
    exit 2
    ;;
esac
