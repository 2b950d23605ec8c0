#!/usr/bin/env bash
# One entry point for the project's set-up, build, main job and tests.
#
#   scripts/quellor.sh demo    install what is missing, build, lay out the game
#                              folder and play the demo match with Quellor loaded
#   scripts/quellor.sh test    install what is missing, build, and run every
#                              test, plain and under ASan + UBSan
#   scripts/quellor.sh build   install what is missing and build
#   scripts/quellor.sh pictures   render the README's pictures into docs/pictures
#   scripts/quellor.sh fuzz [SECONDS]   a longer run of the console fuzzer (600 s)
#
# Run as root on Debian 12 (it uses apt-get). Quick when all is in place.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/release"
sanitized="$root/build/sanitize"
fuzzing="$root/build/fuzz"
game="$root/build/game"

packages=(
    cmake ninja-build g++ pkg-config python3 clang libclang-rt-14-dev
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

configure() {  # DIR [cmake options...]
    local dir=$1
    shift
    [ -f "$dir/build.ninja" ] || cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
}

configure_and_build() {  # DIR [cmake options...]
    configure "$@"
    cmake --build "$1"
}

# The console fuzzer: clang's libFuzzer with ASan and UBSan, over the host with
# the module loaded. New inputs it finds go to build/fuzz/corpus.
run_fuzzer() {  # SECONDS
    CC=clang CXX=clang++ configure "$fuzzing" -DQUELLOR_FUZZ=ON -DQUELLOR_BUILD_TESTS=OFF -DQUELLOR_BUILD_BENCHMARKS=OFF
    cmake --build "$fuzzing" --target console_fuzzer
    mkdir -p "$fuzzing/corpus"
    local log="$fuzzing/last-run.log"
    local status=0
    "$fuzzing/tests/fuzz/console_fuzzer" -max_total_time="$1" -dict="$root/tests/fuzz/console.dict" \
        -print_final_stats=1 -artifact_prefix="$fuzzing/" "$fuzzing/corpus" "$root/tests/fuzz/corpus" \
        >"$log" 2>&1 || status=$?
    grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)|invariant|ERROR|SUMMARY|^    #' "$log" || true
    return "$status"
}

# Runs ctest in a build folder and adds its counts to the totals.
passed=0
failed=0
run_ctest() {  # DIR
    local log
    log=$(mktemp)
    local status=0
    ctest --test-dir "$1" --output-on-failure 2>&1 | tee "$log" || status=1
    local total bad
    total=$(sed -n 's/.* tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n 1)
    bad=$(sed -n 's/.*, \([0-9]*\) tests failed out of.*/\1/p' "$log" | tail -n 1)
    rm -f "$log"
    passed=$((passed + ${total:-0} - ${bad:-0}))
    failed=$((failed + ${bad:-0}))
    [ "$status" -eq 0 ] && [ -n "$total" ]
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
    ok=true
    echo "== tests"
    run_ctest "$build" || ok=false
    echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
    export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
    run_ctest "$sanitized" || ok=false
    echo "== the console fuzzer, 60 seconds"
    if run_fuzzer 60; then passed=$((passed + 1)); else failed=$((failed + 1)); ok=false; fi
    echo "tests: $passed passed, $failed failed"
    $ok
    ;;
fuzz)
    install_packages
    run_fuzzer "${2:-600}"
    ;;
*)
    sed -n '2,13p' "${BASH_SOURCE[0]}"
    exit 2
    ;;
esac
