#include "Summary.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "BenchCase.h"

namespace bench {

namespace {

double Median(std::vector<double> values)
{
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

double Of(const Figures& figures, const std::string& name)
{
    const auto found = figures.find(name);
    return found == figures.end() ? 0.0 : found->second;
}

// A case against its baseline. A ratio with a target is a guard: the run
// says so when its median of times, or its ratio of instructions, is above.
struct Ratio {
    std::string label;
    std::string ours;
    std::string baseline;
    bool pageAlone = false;  // each page's frame less an empty page's frame
    double target = 0.0;     // 0: reported, no target
    bool sameRows = false;   // both sides are open lists that must show the same rows

    double Value(const Figures& figures) const
    {
        const double empty = pageAlone ? Of(figures, "PageEmpty") : 0.0;
        return (Of(figures, ours) - empty) / (Of(figures, baseline) - empty);
    }
};

// At or near 1 by design, with a few percent of noise between passes: the
// guard of a figure that should cost what its baseline costs.
constexpr double kSameCost = 1.10;
// The key list folds a copy of the filter and of every name it draws, on
// every frame, where the library's filter compares in place: about a fifth
// more than the library's own list, some 8 us of a frame while the list is
// open. The guard is set above that, for a list that grew costlier still.
constexpr double kListCost = 1.35;

const std::vector<Ratio>& Ratios()
{
    const auto ratio = [](std::string label, std::string ours, std::string baseline, double target, bool rows) {
        return Ratio{std::move(label), std::move(ours), std::move(baseline), false, target, rows};
    };
    const auto page = [](std::string label, std::string ours, std::string baseline, double target, bool rows) {
        return Ratio{std::move(label), std::move(ours), std::move(baseline), true, target, rows};
    };
    static const std::vector<Ratio> ratios = {
        // Regression guards against the peer; each case checked that its
        // replays were skipped (or, with the teammate missing, played).
        ratio("replay start, option off, against the peer", "ReplayStartOptionOff", "ReplayStartPeer", 1.05, false),
        ratio("replay start, option on, 3 against 3, against the peer", "ReplayStartOptionOn3v3", "ReplayStartPeer", 1.5,
              false),
        ratio("replay start, teammate missing (toast), against the peer", "ReplayStartTeamShort", "ReplayStartPeer", 0, false),
        ratio("load, onLoad and unload, against the peer's", "LoadCycleQuellor", "LoadCyclePeer", 0, false),

        page("page alone, list closed, against the stock page", "PageQuellorClosed", "PageStockClosed", kSameCost, false),
        page("page alone, list open, against the stock page", "PageQuellorOpen", "PageStockOpen", kListCost, true),
        page("page alone, list filtered \"left\", against the stock page", "PageQuellorFiltered", "PageStockFiltered",
             kListCost, true),

        ratio("list first opening, 128 names, against the library's combo", "ListQuellorFirstOpening/128",
              "ListLibraryFirstOpening/128", kListCost, true),
        ratio("list keystroke, 128 names, against the library's combo", "ListQuellorKeystroke/128",
              "ListLibraryKeystroke/128", kListCost, true),
    };
    return ratios;
}

// The saves: the wall time the game thread waits, flushes included, beside
// its CPU time and instructions.
struct Save {
    const char* label;
    const char* name;
};

const Save kSaves[] = {
    {"one save after a value set, 1000 values and 1000 binds", "SettingsSave/1000"},
    {"the first save after start-up, 1000 values and 1000 binds", "SettingsFirstSave/1000"},
};

std::string Range(const std::vector<double>& values, double scale, const char* format)
{
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    char text[160];
    std::snprintf(text, sizeof text, format, Median(values) * scale, *low * scale, *high * scale);
    return text;
}

}  // namespace

void CollectingReporter::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& run : runs) {
        if (run.run_type != Run::RT_Iteration) continue;
        if (run.error_occurred) {
            std::printf("%s did not run: %s\n", run.run_name.function_name.c_str(), run.error_message.c_str());
            continue;
        }
        const auto counter = [&](const char* name) {
            const auto found = run.counters.find(name);
            return found == run.counters.end() ? 0.0 : found->second.value;
        };
        // The name as registered, without the iteration count a fixed count
        // adds.
        pass[run.run_name.function_name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime(), counter("systemNs"),
                                            counter("allocs")};
    }
}

Figures ReadInstructionDumps(const std::string& folder)
{
    std::map<std::string, std::pair<double, double>> sums;  // instructions, iterations
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(file.path());
        std::string line, name;
        double iterations = 0.0, instructions = -1.0;
        const std::string trigger = "desc: Trigger: Client Request: ";
        while (std::getline(in, line)) {
            if (line.rfind(trigger, 0) == 0) {
                const std::string rest = line.substr(trigger.size());
                const std::size_t blank = rest.rfind(' ');
                if (blank == std::string::npos) continue;
                name = rest.substr(0, blank);
                iterations = std::atof(rest.c_str() + blank + 1);
            } else if (line.rfind("totals: ", 0) == 0 || line.rfind("summary: ", 0) == 0) {
                instructions = std::atof(line.c_str() + line.find(' ') + 1);
            }
        }
        if (name.empty() || iterations <= 0.0 || instructions < 0.0) continue;
        sums[name].first += instructions;
        sums[name].second += iterations;
    }
    Figures figures;
    for (const auto& [name, sum] : sums) figures[name] = sum.first / sum.second;
    return figures;
}

bool CheckEveryRatioHasItsCases()
{
    bool every = true;
    static const std::string empty = "PageEmpty";
    for (const Ratio& ratio : Ratios()) {
        for (const std::string* name : {&ratio.ours, &ratio.baseline, ratio.pageAlone ? &empty : &ratio.ours}) {
            if (RegisteredCases().count(*name)) continue;
            every = false;
            std::printf("no case %s for the ratio: %s\n", name->c_str(), ratio.label.c_str());
        }
    }
    return every;
}

bool CheckSameRows()
{
    bool same = true;
    const auto& rows = RowsShown();
    for (const Ratio& ratio : Ratios()) {
        if (!ratio.sameRows) continue;
        const auto a = rows.find(ratio.ours);
        const auto b = rows.find(ratio.baseline);
        if (a == rows.end() || b == rows.end()) continue;  // not run (a filter)
        if (!a->second.empty() && a->second == b->second) continue;
        same = false;
        std::printf("rows differ: %s showed %zu (%s...), %s showed %zu (%s...)\n", ratio.ours.c_str(),
                    a->second.size(), a->second.empty() ? "" : a->second.front().c_str(), ratio.baseline.c_str(),
                    b->second.size(), b->second.empty() ? "" : b->second.front().c_str());
    }
    std::printf("rows: %s\n", same ? "every compared pair showed the same rows" : "A BASELINE SHOWED OTHER ROWS");
    return same;
}

bool PrintSummary(const std::vector<Pass>& passes, const Figures& instructions)
{
    const bool withInstructions = !instructions.empty();
    std::printf("\nmedians of %zu interleaved passes [min-max]%s\n", passes.size(),
                withInstructions ? "; instructions per iteration from one run under callgrind" : "");
    std::vector<std::string> missed;  // the targets not met, by label
    const auto judge = [&](const std::string& label, double value, double target) {
        if (target > 0.0 && !(value <= target) && std::find(missed.begin(), missed.end(), label) == missed.end())
            missed.push_back(label);
    };

    for (const Ratio& ratio : Ratios()) {
        const auto ran = [&](const std::string& name) { return !passes.empty() && passes.front().count(name) > 0; };
        if (!ran(ratio.ours) || !ran(ratio.baseline) || (ratio.pageAlone && !ran("PageEmpty"))) continue;  // a filter
        std::vector<double> values;
        for (const Pass& pass : passes) {
            Figures times;
            for (const auto& [name, result] : pass) times[name] = result.time;
            values.push_back(ratio.Value(times));
        }
        std::string line = "ratio: " + ratio.label + " = " + Range(values, 1.0, "%.2f [%.2f-%.2f]");
        char figure[80];
        // A ratio's target is judged on the instructions where they were
        // counted, which no other load on the machine moves, and on the
        // median time otherwise; both are printed.
        if (withInstructions) {
            const double counted = ratio.Value(instructions);
            std::snprintf(figure, sizeof figure, ", instructions %.2f", counted);
            line += figure;
            judge(ratio.label, counted, ratio.target);
        } else {
            judge(ratio.label, Median(values), ratio.target);
        }
        if (ratio.target > 0.0) {
            std::snprintf(figure, sizeof figure, " (target <= %.2f)", ratio.target);
            line += figure;
        }
        std::printf("%s\n", line.c_str());
    }

    std::map<std::string, std::vector<double>> times, cpu, system, allocs;
    for (const Pass& pass : passes) {
        for (const auto& [name, result] : pass) {
            times[name].push_back(result.time);
            cpu[name].push_back(result.cpu);
            system[name].push_back(result.system);
            allocs[name].push_back(result.allocs);
        }
    }

    // The game thread waits the wall time, flushes included; of it, it
    // spends the CPU time.
    for (const Save& save : kSaves) {
        if (cpu[save.name].empty()) continue;
        std::string line = std::string("save: ") + save.label + ": the game thread waits " +
                           Range(times[save.name], 1e-6, "%.2f ms [%.2f-%.2f]") + ", CPU " +
                           Range(cpu[save.name], 1e-6, "%.2f ms [%.2f-%.2f]") + " (the system's " +
                           Range(system[save.name], 1e-6, "%.2f ms [%.2f-%.2f]") + ")";
        char figure[80];
        if (withInstructions) {
            std::snprintf(figure, sizeof figure, ", instructions %.0f", Of(instructions, save.name));
            line += figure;
        }
        std::printf("%s\n", line.c_str());
    }

    // Per iteration: a replay start, a frame, an opening, a keystroke, a
    // load cycle, a save.
    for (const auto& [name, values] : times) {
        std::printf("time: %s = %s, CPU %.1f ns, allocations: %.1f", name.c_str(),
                    Range(values, 1.0, "%.1f ns [%.1f-%.1f]").c_str(), Median(cpu[name]), Median(allocs[name]));
        if (withInstructions) std::printf(", instructions: %.0f", Of(instructions, name));
        std::printf("\n");
    }
    for (const std::string& label : missed) std::printf("target not met: %s\n", label.c_str());
    std::printf("targets: %s\n", missed.empty() ? "all met" : "not all met");
    return missed.empty();
}

}  // namespace bench
