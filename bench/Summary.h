#pragma once
// What the benchmark prints after its passes: each ratio of a case to its
// baseline as the median of the passes' ratios, with its range and, from a
// run under callgrind, its ratio of instructions; the saves' CPU and wall
// times; every case's own figures; and whether the targets were met and
// every compared pair of open lists showed the same rows.

#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench {

// One case's figures in one pass, per iteration.
struct Result {
    double time = 0.0;    // wall-clock, ns
    double cpu = 0.0;     // the process's CPU time, ns
    double system = 0.0;  // of which the system's, ns
    double allocs = 0.0;  // heap allocations
};
using Pass = std::map<std::string, Result>;  // by case name

// Collects one pass's results; a case that stopped with an error is named
// with its reason and left out.
class CollectingReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override;

    Pass pass;
};

// Instructions per iteration of each case, from the callgrind dumps in
// folder: each dump names its case and iteration count, and its totals line
// holds the instructions collected in the measured loop.
using Figures = std::map<std::string, double>;
Figures ReadInstructionDumps(const std::string& folder);

// Whether every compared pair of open lists showed the same rows, each pair
// named when it did not. Pairs of which a case did not run are passed over.
bool CheckSameRows();

// Whether both cases of every ratio are registered, each missing one named:
// a ratio whose baseline is missing would not be printed, nor judged.
bool CheckEveryRatioHasItsCases();

// Prints the summary of the passes; returns whether every target was met.
bool PrintSummary(const std::vector<Pass>& passes, const Figures& instructions);

}  // namespace bench
