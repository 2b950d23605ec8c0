#pragma once
// What every benchmark case shares: its registration, how its measured work
// is counted (time, allocations, and instructions under callgrind), and the
// rows an open key list showed, which the run compares between a case and
// its baseline. Main thread only, like the benchmark library's runner.

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace bench {

// How the program runs its cases, set once by main before registering them.
enum class RunMode {
    Timed,         // as many iterations as the library needs for a steady time
    Instructions,  // under callgrind: fixed iterations, each case's measured work dumped
    Smoke,         // the test command: two iterations each, so that no timing decides what runs
};
void SetRunMode(RunMode mode);

struct CaseOptions {
    // Iterations of a case whose every iteration needs unmeasured set-up
    // (a new context, a new host): a fixed count keeps the set-up bounded.
    // 0: as many as the library chooses.
    int timedIterations = 0;
    // Iterations under callgrind, where everything is some fifty times
    // slower: enough for a steady count.
    int instructionIterations = 20;
};

// Registers a case under name, to run in the mode set.
void AddCase(const std::string& name, std::function<void(benchmark::State&)> run, CaseOptions options = {});

// Every case's name, as registered.
const std::set<std::string>& RegisteredCases();

// The case under way.
const std::string& CurrentCase();

// Around a case's measured loop, and nothing else: counts its allocations
// and the CPU time the system spent for the process (in its calls: writes,
// flushes) per iteration, as the counters "allocs" and "systemNs", and,
// under callgrind, collects its instructions and dumps them under the case's
// name and iteration count.
class Measured {
public:
    explicit Measured(benchmark::State& state);
    ~Measured();
    Measured(const Measured&) = delete;
    Measured& operator=(const Measured&) = delete;

    // Inside the measured loop, work that is not measured (the next
    // iteration's set-up): no time, no allocations, no instructions.
    class Paused {
    public:
        explicit Paused(Measured& measured);
        ~Paused();
        Paused(const Paused&) = delete;
        Paused& operator=(const Paused&) = delete;

    private:
        Measured& measured_;
        long start_;
        double systemStart_;
    };

private:
    benchmark::State& state_;
    long start_;
    double systemStart_;
    long unmeasured_ = 0;
    double systemUnmeasured_ = 0.0;
};

// The names an open key list drew whole, top to bottom, recorded by the
// current case after its measured loop.
void RecordRows(std::vector<std::string> rows);
const std::map<std::string, std::vector<std::string>>& RowsShown();

}  // namespace bench
