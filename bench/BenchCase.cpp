/*
 * Registers cases with the benchmark library and turns a case's loop into per-iteration figures.
 * AddCase wraps the case body so that its name is current while it runs, and recorded rows and
 * callgrind dumps are filed under that name. Measured snapshots the counters before the loop;
 * Paused adds what its scope used to the sums that Measured's destructor subtracts.
 */
#include "BenchCase.h"

#include <sys/resource.h>
#include <valgrind/callgrind.h>

#include "AllocationCount.h"

namespace bench {

namespace {

RunMode runMode = RunMode::Timed;
std::string currentCase;
std::set<std::string> registered;
std::map<std::string, std::vector<std::string>> rowsShown;

// The CPU time the system has spent for this process so far, ns.
double SystemTime()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_stime.tv_sec) * 1e9 + static_cast<double>(usage.ru_stime.tv_usec) * 1e3;
}

}  // namespace

// AddCase reads the mode at registration, so a later change leaves cases already added as they
// were.
void SetRunMode(RunMode mode)
{
    runMode = mode;
}

void AddCase(const std::string& name, std::function<void(benchmark::State&)> run, CaseOptions options)
{
    registered.insert(name);
    auto* added = benchmark::RegisterBenchmark(name.c_str(), [name, run](benchmark::State& state) {
        currentCase = name;
        run(state);
    });
    switch (runMode) {
    case RunMode::Timed:
        if (options.timedIterations > 0) added->Iterations(options.timedIterations);
        break;
    case RunMode::Instructions: added->Iterations(options.instructionIterations); break;
    case RunMode::Smoke: added->Iterations(2); break;
    }
}

const std::set<std::string>& RegisteredCases()
{
    return registered;
}

const std::string& CurrentCase()
{
    return currentCase;
}

Measured::Measured(benchmark::State& state) : state_(state), start_(AllocationCount()), systemStart_(SystemTime())
{
    CALLGRIND_TOGGLE_COLLECT;
}

// Collection stops before the counters are read, which keeps this arithmetic out of the
// instruction count. With 300 allocations, 50 of them paused, over 100 iterations, allocs is 2.5.
Measured::~Measured()
{
    CALLGRIND_TOGGLE_COLLECT;
    const long allocations = AllocationCount() - start_ - unmeasured_;
    const double system = SystemTime() - systemStart_ - systemUnmeasured_;
    const long long iterations = state_.iterations() > 0 ? static_cast<long long>(state_.iterations()) : 1;
    state_.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(iterations);
    state_.counters["systemNs"] = system / static_cast<double>(iterations);
    if (RUNNING_ON_VALGRIND) {
        const std::string dump = currentCase + " " + std::to_string(iterations);
        // Dumping also zeroes callgrind's costs, so the next case starts from nothing.
        CALLGRIND_DUMP_STATS_AT(dump.c_str());
    }
}

// The toggle flips collection rather than setting it, so pauses must not nest and must end before
// their Measured does.
Measured::Paused::Paused(Measured& measured) : measured_(measured)
{
    CALLGRIND_TOGGLE_COLLECT;
    measured_.state_.PauseTiming();
    start_ = AllocationCount();
    systemStart_ = SystemTime();
}

Measured::Paused::~Paused()
{
    measured_.systemUnmeasured_ += SystemTime() - systemStart_;
    measured_.unmeasured_ += AllocationCount() - start_;
    measured_.state_.ResumeTiming();
    CALLGRIND_TOGGLE_COLLECT;
}

void RecordRows(std::vector<std::string> rows)
{
    rowsShown[currentCase] = std::move(rows);
}

const std::map<std::string, std::vector<std::string>>& RowsShown()
{
    return rowsShown;
}

}  // namespace bench
