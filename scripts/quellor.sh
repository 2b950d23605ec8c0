#!/usr/bin/env bash
# One entry point for the project's set-up, build, main job and tests.
#
#   scripts/quellor.sh demo    install what is missing, build, lay out the game
#                              folder and play the demo match with Quellor loaded
#   scripts/quellor.sh test    install what is missing, build, and run every
#                              test: plain against Debian's Dear ImGui 1.86;
#                              under ASan + UBSan with 60 s of fuzzing, against
#                              the game host's Dear ImGui 1.76 where its tree
#                              is found (QUELLOR_IMGUI_176, or else
#                              ../shared/imgui-1.76 beside the repository) and
#                              against 1.86 otherwise; then on Windows
#   scripts/quellor.sh windows   cross-build for 64-bit Windows (MinGW-w64,
#                              against Dear ImGui 1.76), lay out a Windows
#                              game folder in build/windows/game and run the
#                              suite there under Wine; the test command runs
#                              this pass too where the 1.76 tree is found
#   scripts/quellor.sh build   install what is missing and build
#   scripts/quellor.sh pictures   render the README's pictures into docs/pictures
#   scripts/quellor.sh fuzz [SECONDS]   a longer run of the console fuzzer (600 s)
#   scripts/quellor.sh bench   the benchmark, in build/bench (optimised as a
#                              release is): wall-clock medians of 9 passes,
#                              with instruction counts from a run under callgrind
#   scripts/quellor.sh mutants [ARGS...]   mutation testing of the lines changed
#                              (../shared/tools/mutants beside the repository)
#                              on the plain build, each slip against the plain
#                              suite; ARGS go to the tool (--base, --max, FILE...)
#
# Run as root on Debian 12 (it uses apt-get). Quick when all is in place.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/release"
measured="$root/build/bench"
sanitized="$root/build/sanitize"
fuzzing="$root/build/fuzz"
game="$root/build/game"
windows="$root/build/windows"

packages=(
    cmake ninja-build g++ pkg-config python3 clang libclang-rt-14-dev
    libimgui-dev libstb-dev libglfw3-dev libgl-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libgles-dev
    libgtest-dev libbenchmark-dev xvfb xauth xdotool valgrind
)

# What the Windows pass needs besides: the cross compiler, Wine to run what
# it builds, and GoogleTest's sources to build the suite with.
windows_packages=(cmake ninja-build libstb-dev googletest g++-mingw-w64-x86-64-posix wine64)

install_packages() {  # [PACKAGE...]  (default: the packages above)
    [ $# -gt 0 ] || set -- "${packages[@]}"
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get -o DPkg::Lock::Timeout=900 update -qq
    apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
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

# The build the demo, the pictures and the plain tests run: optimised
# lightly, with line tables for a debugger or a sanitizer's report, since
# compiling is most of the time a user waits for them. The benchmark has a
# build of its own, optimised as a release is ($measured).
configure_plain() {
    configure "$build" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
}

# What the demo and the pictures run, and no more: the host, the module and
# the SDK library they install.
build_demo() {
    configure_plain
    cmake --build "$build" --target quellor-host Quellor pluginsdk
}

# configure leaves a configured folder as it is; one configured for another
# Dear ImGui tree than TREE is made to be configured again.
forget_other_tree() {  # DIR TREE
    grep -qxF "QUELLOR_IMGUI_SOURCE_DIR:PATH=$2" "$1/CMakeCache.txt" 2>/dev/null || rm -f "$1/build.ninja"
}

# The game host's Dear ImGui 1.76 tree, as an absolute path: the one named by
# QUELLOR_IMGUI_176, or else the one in shared/ beside the repository. Nothing
# when there is none; a name that is not a tree is an error, not a skip.
host_release_tree() {
    local tree=${QUELLOR_IMGUI_176:-$root/../shared/imgui-1.76}
    if [ ! -f "$tree/imgui.h" ]; then
        if [ -n "${QUELLOR_IMGUI_176:-}" ]; then
            echo "QUELLOR_IMGUI_176 names no Dear ImGui tree: $QUELLOR_IMGUI_176" >&2
            return 2
        fi
        return 0
    fi
    (cd "$tree" && pwd)
}

# The console fuzzer: clang's libFuzzer with ASan and UBSan, over the host with
# the module loaded.
build_fuzzer() {  # DIR [cmake options...]
    local dir=$1
    shift
    CC=clang CXX=clang++ configure "$dir" -DQUELLOR_FUZZ=ON -DQUELLOR_BUILD_TESTS=OFF -DQUELLOR_BUILD_BENCHMARKS=OFF "$@"
    cmake --build "$dir" --target console_fuzzer fuzz_dictionary
}

# A run of the fuzzer built in DIR; new inputs it finds go to DIR/corpus.
run_fuzzer() {  # SECONDS DIR
    local dir=$2
    mkdir -p "$dir/corpus"
    local log="$dir/last-run.log"
    local status=0
    # The dictionary, from the language's and the host's own tables.
    "$dir/tests/fuzz/fuzz_dictionary" >"$dir/console.dict" || return 1
    "$dir/tests/fuzz/console_fuzzer" -max_total_time="$1" -dict="$dir/console.dict" \
        -print_final_stats=1 -artifact_prefix="$dir/" "$dir/corpus" "$root/tests/fuzz/corpus" \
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
    # The cases run side by side, one per core: each has a game folder of its own.
    ctest --test-dir "$1" --output-on-failure -j "$(nproc)" 2>&1 | tee "$log" || status=1
    local total bad
    total=$(sed -n 's/.* tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n 1)
    bad=$(sed -n 's/.*, \([0-9]*\) tests failed out of.*/\1/p' "$log" | tail -n 1)
    rm -f "$log"
    passed=$((passed + ${total:-0} - ${bad:-0}))
    failed=$((failed + ${bad:-0}))
    [ "$status" -eq 0 ] && [ -n "$total" ]
}

# Counts one check that is not a ctest case (a fuzzer run).
count_check() {  # COMMAND...
    if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); return 1; fi
}

# Each pass of the test command prints its own totals beside the overall ones.
pass_passed=0
pass_failed=0
end_pass() {  # NAME
    echo "$1: $((passed - pass_passed)) passed, $((failed - pass_failed)) failed"
    pass_passed=$passed
    pass_failed=$failed
}

# Each stage says how long it took, to keep an eye on CI's time limit.
stage_title=""
stage_started=0
stage() {  # [TITLE]  ends the stage under way, and starts the next if named
    [ -n "$stage_title" ] && echo "== $stage_title took $((SECONDS - stage_started)) s"
    stage_title=${1:-}
    stage_started=$SECONDS
    [ -z "$stage_title" ] || echo "== $stage_title"
}

# The Windows pass: the module, the host program and the suite cross-built
# with MinGW-w64 against Dear ImGui 1.76, a Windows game folder laid out in
# build/windows/game (the program, the SDK library beside it, the module in
# bakkesmod/plugins, the logo; the suite and its test modules too), and the
# suite run there under Wine, each program whole. Lean on purpose: -O1, one
# Wine prefix kept in build/windows/wine, one wineserver for the pass.
windows_pass() {  # TREE
    local tree=$1
    install_packages "${windows_packages[@]}"
    forget_other_tree "$windows" "$tree"
    configure "$windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE= \
        -DCMAKE_C_FLAGS=-O1 -DCMAKE_CXX_FLAGS=-O1 -DQUELLOR_IMGUI_SOURCE_DIR="$tree" -DQUELLOR_BUILD_BENCHMARKS=OFF
    cmake --build "$windows"
    local folder="$windows/game"
    rm -rf "$folder"
    cmake --install "$windows" --prefix "$folder" >/dev/null

    local wine wineserver
    wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
    wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
    export WINEPREFIX="$windows/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    unset DISPLAY
    mkdir -p "$WINEPREFIX"
    # Kept running for the whole pass: without it every program waits
    # seconds for the server to exit after it.
    "$wineserver" -p
    [ -f "$WINEPREFIX/system.reg" ] || "$wine" wineboot -i >/dev/null 2>&1

    local status=0 run suite shard shards name log total count bad skipped
    # The programs run side by side under the one wineserver, the largest in
    # two shards (GoogleTest's own sharding), each run into its log.
    local runs=("quellor_tests 0 2" "quellor_tests 1 2" "combo_tests 0 1" "program_tests 0 1") pids=()
    for run in "${runs[@]}"; do
        read -r suite shard shards <<<"$run"
        (cd "$folder" && GTEST_SHARD_INDEX=$shard GTEST_TOTAL_SHARDS=$shards "$wine" "./$suite.exe" --gtest_brief=1) \
            >"$windows/$suite-$shard.log" 2>&1 &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do wait "$pid" || status=1; done
    for run in "${runs[@]}"; do
        read -r suite shard shards <<<"$run"
        log="$windows/$suite-$shard.log"
        name="$suite.exe"
        [ "$shards" -eq 1 ] || name="$name (shard $((shard + 1)) of $shards)"
        total=$(sed -n 's/^\[==========\] \([0-9]*\) tests\{0,1\} from .* ran\..*/\1/p' "$log" | tail -n 1)
        count=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) test.*/\1/p' "$log" | tail -n 1)
        skipped=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) test.*/\1/p' "$log" | tail -n 1)
        grep -E -A3 'Failure$' "$log" | head -n 60 || true
        grep -E '^\[  FAILED  \]' "$log" || true
        # A program that died or ran nothing counts as one failure.
        if [ -z "$total" ] || [ "$total" -eq 0 ]; then
            echo "$name ran no test to its end; its output is in $log"
            total=$((${count:-0} + ${skipped:-0} + 1))
            status=1
        fi
        bad=$((total - ${count:-0} - ${skipped:-0}))
        echo "$name: ${count:-0} passed, $bad failed${skipped:+, $skipped skipped (see tests/support/PlatformLimits.h)}"
        passed=$((passed + ${count:-0}))
        failed=$((failed + bad))
    done
    "$wineserver" -k 2>/dev/null || true
    return "$status"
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
    configure_plain
    cmake --build "$build"
    ;;
demo)
    install_packages
    build_demo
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
    build_demo
    lay_out_game_folder
    cd "$game"
    ./quellor-host --module bakkesmod/plugins/Quellor.so --render "$root/docs/pictures"
    ;;
test)
    install_packages
    tree=$(host_release_tree)
    ok=true
    stage "tests"
    configure_plain
    cmake --build "$build"
    run_ctest "$build" || ok=false
    stage
    end_pass "Dear ImGui 1.86, Debian's"
    # One build, with clang, serves the sanitizers and the fuzzer: the suite
    # under ASan and UBSan, then the fuzzer, everything instrumented for
    # both. It is built against the game host's Dear ImGui 1.76 where that
    # tree is found, so that the suite runs against that release too, and
    # against Debian's 1.86 otherwise.
    if [ -n "$tree" ]; then
        release="Dear ImGui 1.76, the game host's ($tree)"
        tree_option=(-DQUELLOR_IMGUI_SOURCE_DIR="$tree")
    else
        release="Dear ImGui 1.86, Debian's"
        tree_option=()
    fi
    stage "tests under AddressSanitizer and UndefinedBehaviorSanitizer, against $release"
    forget_other_tree "$sanitized" "$tree"
    CC=clang CXX=clang++ configure "$sanitized" -DQUELLOR_FUZZ=ON -DQUELLOR_BUILD_BENCHMARKS=OFF "${tree_option[@]}"
    cmake --build "$sanitized"
    export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
    run_ctest "$sanitized" || ok=false
    stage "the console fuzzer against $release, 60 seconds"
    count_check run_fuzzer 60 "$sanitized" || ok=false
    stage
    end_pass "$release, under the sanitizers"
    if [ -n "$tree" ]; then
        stage "64-bit Windows: cross-built with MinGW-w64, the suite under Wine"
        windows_pass "$tree" || ok=false
        stage
        end_pass "64-bit Windows, under Wine"
    else
        echo "Dear ImGui 1.76, the game host's: not checked (no tree in QUELLOR_IMGUI_176 or ../shared/imgui-1.76)"
    fi
    echo "tests: $passed passed, $failed failed"
    $ok
    ;;
windows)
    tree=$(host_release_tree)
    if [ -z "$tree" ]; then
        echo "The Windows build needs Dear ImGui 1.76: no tree in QUELLOR_IMGUI_176 or ../shared/imgui-1.76" >&2
        exit 2
    fi
    ok=true
    stage "64-bit Windows: cross-built with MinGW-w64, the suite under Wine"
    windows_pass "$tree" || ok=false
    stage
    echo "windows: $passed passed, $failed failed"
    $ok
    ;;
fuzz)
    install_packages
    build_fuzzer "$fuzzing"
    run_fuzzer "${2:-600}" "$fuzzing"
    ;;
bench)
    install_packages
    configure "$measured" -DQUELLOR_BUILD_TESTS=OFF
    cmake --build "$measured" --target quellor_bench
    # Instructions first, under callgrind, counting only each case's
    # measured loop; then the timed passes print both.
    counts="$measured/bench/instructions"
    rm -rf "$counts"
    mkdir -p "$counts"
    (cd "$measured/bench" && valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$counts/callgrind.%p" \
        ./quellor_bench --instruction-pass >"$counts/run.log" 2>&1) || { tail -n 20 "$counts/run.log"; exit 1; }
    (cd "$measured/bench" && ./quellor_bench --instructions "$counts")
    ;;
mutants)
    shift
    tool="$root/../shared/tools/mutants"
    if [ ! -x "$tool" ]; then
        echo "The mutation tool is not found: no $tool" >&2
        exit 2
    fi
    install_packages
    configure_plain
    cmake --build "$build"
    # Each slip is run against the plain suite, as the test command runs it;
    # the tool builds in the same folder after every slip.
    cd "$root"
    nice -n 19 "$tool" --build "$build" --test "ctest --test-dir '$build' -j $(nproc) --timeout 120 --output-on-failure" "$@"
    ;;
*)
    sed -n '2,27p' "${BASH_SOURCE[0]}"
    exit 2
    ;;
esac
