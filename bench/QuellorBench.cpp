// What the plugin costs the game: its replay-start handler against the
// host's own cost of skipping a replay, and a frame of its settings page
// against the same page built from Dear ImGui's stock widgets. Every figure
// is a ratio against a baseline measured in the same run.

#include <benchmark/benchmark.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCount.h"
#include "GuiDriver.h"
#include "QuellorPage.h"
#include "Sandbox.h"

namespace {

// A host with one module loaded and its settings page open, kept for the
// whole run.
struct BenchSandbox {
    explicit BenchSandbox(const std::filesystem::path& moduleFile)
        : sandbox(testsupport::SandboxBuilder()
                      .WithModule(moduleFile)
                      .WithOptions([](host::HostOptions& options) {
                          options.persistSettings = false;
                          options.recordLimit = 4096;
                      })
                      .Build())
    {
        if (!sandbox->module) std::abort();
        host = sandbox->host.get();
        module = sandbox->module;
        gui = std::make_unique<host::GuiDriver>(*host);
        host->SetMenuOpen(host::kSettingsMenu, true);
        gui->Frames(3);
    }
    std::unique_ptr<testsupport::Sandbox> sandbox;
    host::Host* host = nullptr;
    host::LoadedModule* module = nullptr;
    std::unique_ptr<host::GuiDriver> gui;
};

// Quellor loaded.
BenchSandbox& TheSandbox()
{
    static BenchSandbox sandbox(QUELLOR_MODULE_FILE);
    return sandbox;
}

// The same page of stock widgets, from a module of its own.
BenchSandbox& TheStockSandbox()
{
    static BenchSandbox sandbox(STOCK_PAGE_MODULE_FILE);
    return sandbox;
}

// Counts allocations over the timed loop.
class AllocationCounter {
public:
    explicit AllocationCounter(benchmark::State& state) : state_(state), start_(AllocationCount()) {}
    ~AllocationCounter()
    {
        const double perIteration = static_cast<double>(AllocationCount() - start_) /
                                    static_cast<double>(state_.iterations() > 0 ? state_.iterations() : 1);
        state_.counters["allocs"] = perIteration;
    }

private:
    benchmark::State& state_;
    long start_;
};

void SetOption(const char* value)
{
    TheSandbox().host->console.SetValue("skipMissingCheckbox", value);
}

void ReadyUpFloor(benchmark::State& state)
{
    GameWrapper& game = *TheSandbox().module->plugin->gameAccess;
    AllocationCounter counter(state);
    for (auto _ : state) game.ExecuteUnrealCommand("ReadyUp");
}

void ReplayStart(benchmark::State& state, const char* option)
{
    BenchSandbox& sandbox = TheSandbox();
    SetOption(option);
    const pluginsdk::ObjectAddress gameState = sandbox.host->match.CurrentGameState();
    {
        AllocationCounter counter(state);
        for (auto _ : state) sandbox.host->hooks.Dispatch(host::kReplayStartEvent, gameState, nullptr);
    }
    SetOption("0");
}

void ReplayStartOptionOff(benchmark::State& state) { ReplayStart(state, "0"); }
void ReplayStartOptionOn3v3(benchmark::State& state) { ReplayStart(state, "1"); }

void PageFrame(benchmark::State& state, bool stock, bool listOpen)
{
    host::GuiDriver& gui = *(stock ? TheStockSandbox() : TheSandbox()).gui;
    gui.Frames(2);
    if (listOpen) {
        gui.Click(demo::QuellorPage(gui.Pass()).KeyCombo());
        if (!stock) gui.TypeText("left");
        gui.Frames(2);
    }
    gui.Pass().IO().MousePos = ImVec2(-100.0f, -100.0f);
    {
        AllocationCounter counter(state);
        for (auto _ : state) gui.Frame();
    }
    if (listOpen) gui.PressKey(ImGuiKey_Escape);
    gui.Frames(2);
}

void PageFrameQuellorClosed(benchmark::State& state) { PageFrame(state, false, false); }
void PageFrameStockClosed(benchmark::State& state) { PageFrame(state, true, false); }
void PageFrameQuellorListFiltered(benchmark::State& state) { PageFrame(state, false, true); }
void PageFrameStockListOpen(benchmark::State& state) { PageFrame(state, true, true); }

BENCHMARK(ReadyUpFloor);
BENCHMARK(ReplayStartOptionOff);
BENCHMARK(ReplayStartOptionOn3v3);
BENCHMARK(PageFrameStockClosed);
BENCHMARK(PageFrameQuellorClosed);
BENCHMARK(PageFrameStockListOpen);
BENCHMARK(PageFrameQuellorListFiltered);

// Keeps every run for the closing table.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const double perCall = run.GetAdjustedRealTime();
            results[run.benchmark_name()] = {perCall, run.counters.count("allocs") ? run.counters.at("allocs").value : 0.0};
        }
    }
    struct Result {
        double time;
        double allocs;
    };
    std::map<std::string, Result> results;
};

void PrintTable(const CollectingReporter& reporter)
{
    struct Row {
        const char* label;
        const char* name;
        const char* baseline;
        const char* target;
    };
    const Row rows[] = {
        {"floor: ReadyUp through ExecuteUnrealCommand", "ReadyUpFloor", nullptr, ""},
        {"replay start, option off", "ReplayStartOptionOff", "ReadyUpFloor", "<= 1.10"},
        {"replay start, option on, 3v3 (vs floor)", "ReplayStartOptionOn3v3", "ReadyUpFloor", ""},
        {"replay start, option on, 3v3 (vs off)", "ReplayStartOptionOn3v3", "ReplayStartOptionOff", ""},
        {"page frame, stock widgets, list closed", "PageFrameStockClosed", nullptr, ""},
        {"page frame, Quellor, list closed", "PageFrameQuellorClosed", "PageFrameStockClosed", "<= 1.5"},
        {"page frame, stock widgets, list open", "PageFrameStockListOpen", nullptr, ""},
        {"page frame, Quellor, list open, \"left\"", "PageFrameQuellorListFiltered", "PageFrameStockListOpen", ""},
    };
    std::printf("\n%-44s %12s %8s %8s %8s\n", "case", "time/call", "ratio", "target", "allocs");
    for (const Row& row : rows) {
        const auto found = reporter.results.find(row.name);
        if (found == reporter.results.end()) continue;
        std::printf("%-44s %9.1f ns ", row.label, found->second.time);
        const auto baseline = row.baseline ? reporter.results.find(row.baseline) : reporter.results.end();
        if (baseline != reporter.results.end() && baseline->second.time > 0.0)
            std::printf("%8.2f ", found->second.time / baseline->second.time);
        else
            std::printf("%8s ", "-");
        std::printf("%8s %8.1f\n", row.target, found->second.allocs);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // --smoke: run each case once, briefly, as the test command does.
    bool smoke = false;
    std::vector<char*> arguments;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0) smoke = true;
        else arguments.push_back(argv[i]);
    }
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintTable(reporter);
    const bool ranAll = reporter.results.size() == 7;
    benchmark::Shutdown();
    if (smoke) std::printf("%s\n", ranAll ? "every case ran" : "not every case ran");
    return ranAll ? 0 : 1;
}
