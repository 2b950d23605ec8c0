#!/usr/bin/env bash
# One entry point for the project's set-up, build, main job and tests.
#
#   scripts/quellor.sh demo    install what is missing, build, lay out the game
#                              folder and play the demo match with Quellor loaded
#   scripts/quellor.sh test    install what is missing, build, and run every
#                              test, plain and under ASan + UBSan
#   scripts/quellor.sh build   install what is missing and build
#   scripts/quellor.sh pictures   render the README's pictures into docs/pictures
#
# Run as root on Debian 12 (it uses apt-get). Quick when all is in place.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/release"
sanitized="$root/build/sanitize"
game="$root/build/game"

packages=(
    cmake ninja-build g++ pkg-config python3 clang
    libimgui-dev libstb-dev libglfw3-dev libgl-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libgles-dev
    libgtest-dev libbenchmark-dev xvfb xauth
)

install_packages() {
    local missing=()
    for package in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

configure_and_build() {  # DIR [cmake options...]
    local dir=$1
    shift
    [ -f "$dir/build.ninja" ] || cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    cmake --build "$dir"
}

# A fresh game folder each time, so that no stored settings of an earlier run
# change what the demo shows.
lay_out_game_folder() {
    rm -rf "$game"
    cmake --install "$build" --prefix "$game" >/dev/null
}

case "${1:-}" in
build)
    install_packages
    configure_and_build "$build"
    ;;
demo)
    install_packages
    configure_and_build "$build"
    lay_out_game_folder
    cd "$game"
    if [ -n "${DISPLAY:-}" ] && [ -z "${CI:-}" ]; then
        # Play the demo, then go on in the window.
        ./quellor-host --module bakkesmod/plugins/Quellor.so --script demo-match.txt --gui
    else
        ./quellor-host --module bakkesmod/plugins/Quellor.so --script demo-match.txt --render pictures
        echo "The pictures are in $game/pictures"
    fi
    ;;
pictures)
    install_packages
    configure_and_build "$build"
    lay_out_game_folder
    cd "$game"
    ./quellor-host --module bakkesmod/plugins/Quellor.so --render "$root/docs/pictures"
    ;;
test)
    install_packages
    configure_and_build "$build"
    configure_and_build "$sanitized" -DQUELLOR_SANITIZE=ON -DQUELLOR_BUILD_BENCHMARKS=OFF
    echo "== tests"
    ctest --test-dir "$build" --output-on-failure
    echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir "$sanitized" --output-on-failure
    ;;
*)
    sed -n '2,12p' "${BASH_SOURCE[0]}"
    exit 2
    ;;
esac
