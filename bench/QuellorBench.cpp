// What Quellor costs the game, each figure against a like-for-like baseline
// measured in the same run (bench/README.md says what each case measures and
// against what):
// - a replay start, and a load cycle, against the peer, the simplest module
//   that skips replays (PeerCases.cpp);
// - a frame of the settings page, list closed, open and filtered, against
//   the same page of stock widgets, each with the frame of an empty page
//   taken away (PageCases.cpp);
// - the key list alone, on a context of its own, at the game's 128 names:
//   its first opening and a keystroke, against the library's own combo
//   (ListCases.cpp);
// - saves of the stored settings: the game thread's wait, flushes included,
//   beside its CPU time and instructions (SaveCases.cpp).
// A baseline does the same work as what it is compared with, driven the
// same way: every compared pair of open lists checks, from what was drawn,
// that both showed the same rows, and a run where they did not fails.
// The whole set of cases runs several times, interleaved; every ratio is the
// median of the ratios of those passes, printed with their range. Run under
// callgrind (--instruction-pass), each case's measured work alone is counted
// and dumped; --instructions DIR then prints those counts beside the times
// (scripts/quellor.sh bench does both).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BenchCase.h"
#include "Cases.h"
#include "Summary.h"

int main(int argc, char** argv)
{
    // --smoke: one pass of two iterations a case, as the test command runs
    // it. --passes N: how many interleaved passes the medians are taken over
    // (9). --instruction-pass: one pass with fixed iterations, to run under
    // callgrind --collect-atstart=no. --instructions DIR: the callgrind dumps
    // of such a run, printed beside the times.
    bench::RunMode mode = bench::RunMode::Timed;
    std::string instructionFolder;
    int passes = 9;
    std::vector<char*> arguments;
    std::string minTime = "--benchmark_min_time=0.1";
    arguments.push_back(argv[0]);
    arguments.push_back(minTime.data());
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0) {
            mode = bench::RunMode::Smoke;
            passes = 1;
        } else if (std::strcmp(argv[i], "--instruction-pass") == 0) {
            mode = bench::RunMode::Instructions;
            passes = 1;
        } else if (std::strcmp(argv[i], "--instructions") == 0 && i + 1 < argc) {
            instructionFolder = argv[++i];
        } else if (std::strcmp(argv[i], "--passes") == 0 && i + 1 < argc) {
            passes = std::max(1, std::atoi(argv[++i]));
        } else {
            arguments.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    bench::SetRunMode(mode);
    bench::RegisterReplayCases();
    bench::RegisterPageCases();
    bench::RegisterListCases();
    bench::RegisterLoadCases();
    bench::RegisterSaveCases();
    // A ratio without its cases would go unprinted and unjudged.
    if (!bench::CheckEveryRatioHasItsCases()) return 1;

    std::vector<bench::Pass> results;
    std::size_t matched = 0;
    for (int pass = 0; pass < passes; ++pass) {
        bench::CollectingReporter reporter;
        matched = benchmark::RunSpecifiedBenchmarks(&reporter);
        results.push_back(reporter.pass);
        std::fprintf(stderr, "pass %d of %d: %zu cases\n", pass + 1, passes, reporter.pass.size());
    }
    benchmark::Shutdown();

    // A baseline that showed other rows did other work: the run fails.
    const bool sameRows = bench::CheckSameRows();
    // A case that stopped with an error is missing from the pass.
    const bool ranAll = !results.empty() && results.front().size() == matched;
    std::printf("%s\n", ranAll ? "every case ran" : "not every case ran");
    // Two iterations tell nothing of the cost; the instruction pass's figures
    // are read by a timed run.
    if (mode != bench::RunMode::Timed) return ranAll && sameRows ? 0 : 1;

    bench::PrintSummary(results, instructionFolder.empty() ? bench::Figures{} : bench::ReadInstructionDumps(instructionFolder));
    return ranAll && sameRows ? 0 : 1;
}
