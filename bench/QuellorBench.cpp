// What Quellor costs the game, each figure against a like-for-like baseline
// measured in the same run:
// - a replay start (a replay playing, as on a real one) against the peer, the
//   simplest module that skips replays;
// - a frame of the settings page against the same page of stock widgets,
//   each with the frame of an empty page taken away;
// - the key list alone, on a context of its own, at 128, 1,000 and 10,000
//   names and with filters of 1, 4 and 14 characters;
// - a load, onLoad and unload against the peer's.
// The whole set of cases runs several times, interleaved; every ratio is the
// median of the ratios of those passes.

#include <benchmark/benchmark.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCount.h"
#include "GuiDriver.h"
#include "HeadlessImGui.h"
#include "KeyNames.h"
#include "QuellorPage.h"
#include "Sandbox.h"
#include "SearchableKeyCombo.h"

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
        if (!sandbox->module) {
            std::fprintf(stderr, "%s did not load: %s\n", moduleFile.c_str(), sandbox->loadError.c_str());
            std::abort();
        }
        host = sandbox->host.get();
        gui = std::make_unique<host::GuiDriver>(*host);
        host->SetMenuOpen(host::kSettingsMenu, true);
        gui->Frames(3);
    }
    void Set(const std::string& variable, const std::string& value) { host->console.SetValue(variable, value); }

    std::unique_ptr<testsupport::Sandbox> sandbox;
    host::Host* host = nullptr;
    std::unique_ptr<host::GuiDriver> gui;
};

// One sandbox for each module, made on first use and kept for the run.
BenchSandbox& SandboxOf(const std::string& moduleFile)
{
    static std::map<std::string, std::unique_ptr<BenchSandbox>> sandboxes;
    std::unique_ptr<BenchSandbox>& sandbox = sandboxes[moduleFile];
    if (!sandbox) sandbox = std::make_unique<BenchSandbox>(moduleFile);
    return *sandbox;
}

BenchSandbox& Quellor() { return SandboxOf(QUELLOR_MODULE_FILE); }
BenchSandbox& Peer() { return SandboxOf(PEER_MODULE_FILE); }
BenchSandbox& StockPage() { return SandboxOf(STOCK_PAGE_MODULE_FILE); }
BenchSandbox& EmptyPage() { return SandboxOf(EMPTY_PAGE_MODULE_FILE); }

// Counts allocations over the timed loop, per iteration.
class AllocationCounter {
public:
    explicit AllocationCounter(benchmark::State& state) : state_(state), start_(AllocationCount()) {}
    ~AllocationCounter()
    {
        const double iterations = static_cast<double>(state_.iterations() > 0 ? state_.iterations() : 1);
        state_.counters["allocs"] = static_cast<double>(AllocationCount() - start_) / iterations;
    }

private:
    benchmark::State& state_;
    long start_;
};

// ---- Replay starts: every iteration a replay starts and the game asks
// whether to play it; the module's "ReadyUp" ends it.

void ReplayStarts(benchmark::State& state, BenchSandbox& sandbox)
{
    AllocationCounter counter(state);
    for (auto _ : state) sandbox.host->game.StartReplay();
}

void ReplayStartPeer(benchmark::State& state) { ReplayStarts(state, Peer()); }
void ReplayStartOptionOff(benchmark::State& state) { ReplayStarts(state, Quellor()); }

void ReplayStartOptionOn3v3(benchmark::State& state)
{
    Quellor().Set("skipMissingCheckbox", "1");
    ReplayStarts(state, Quellor());
    Quellor().Set("skipMissingCheckbox", "0");
}

// A teammate missing: no "ReadyUp", a toast instead.
void ReplayStartTeamShort(benchmark::State& state)
{
    BenchSandbox& sandbox = Quellor();
    sandbox.Set("skipMissingCheckbox", "1");
    sandbox.host->match.RemovePlayer("Blue1");
    ReplayStarts(state, sandbox);
    sandbox.host->match.AddPlayer("Blue1", 0);
    sandbox.Set("skipMissingCheckbox", "0");
    sandbox.host->game.RunGameCommand("bench", host::kReadyUpCommand);  // the last replay ends
    sandbox.host->record.Clear();  // its toasts would show in every page frame after
}

// ---- The settings page: frames of the host's settings window.

enum class List { Closed, Open, Filtered };

void PageFrames(benchmark::State& state, BenchSandbox& sandbox, List list, bool stock)
{
    host::GuiDriver& gui = *sandbox.gui;
    if (stock && list == List::Filtered) sandbox.Set("stockFilteredList", "1");
    gui.Frames(2);
    if (list != List::Closed) {
        gui.Click(demo::QuellorPage(gui.Pass()).KeyCombo());
        if (list == List::Filtered) gui.TypeText("left");
        gui.Frames(2);
    }
    gui.Pass().IO().MousePos = ImVec2(-100.0f, -100.0f);
    {
        AllocationCounter counter(state);
        for (auto _ : state) gui.Frame();
    }
    // A click outside closes the list, whoever has the keyboard focus.
    if (list != List::Closed) gui.Click(ImVec2(1250.0f, 700.0f));
    if (stock && list == List::Filtered) sandbox.Set("stockFilteredList", "0");
    gui.Frames(2);
}

void PageEmpty(benchmark::State& state) { PageFrames(state, EmptyPage(), List::Closed, true); }
void PageStockClosed(benchmark::State& state) { PageFrames(state, StockPage(), List::Closed, true); }
void PageQuellorClosed(benchmark::State& state) { PageFrames(state, Quellor(), List::Closed, false); }
void PageStockOpen(benchmark::State& state) { PageFrames(state, StockPage(), List::Open, true); }
void PageQuellorOpen(benchmark::State& state) { PageFrames(state, Quellor(), List::Open, false); }
void PageStockFiltered(benchmark::State& state) { PageFrames(state, StockPage(), List::Filtered, true); }
void PageQuellorFiltered(benchmark::State& state) { PageFrames(state, Quellor(), List::Filtered, false); }

// ---- The key list alone, on a context of its own.

// count names: the bindable keys, then the same again with a number after them.
std::vector<std::string> Names(int count)
{
    const std::vector<std::string> keys = quellor::BindableKeyNames();
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        const std::string& key = keys[static_cast<std::size_t>(i) % keys.size()];
        names.push_back(i < static_cast<int>(keys.size()) ? key : key + std::to_string(i / keys.size()));
    }
    return names;
}

class ListOnItsOwn {
public:
    ListOnItsOwn(int count, bool stock) : names_(Names(count)), stock_(stock)
    {
        context_ = host::CreateHeadlessContext(ImVec2(1280.0f, 720.0f));
        Frames(2);
    }
    ~ListOnItsOwn() { ImGui::DestroyContext(context_); }

    void Frame()
    {
        ImGui::SetCurrentContext(context_);
        ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(40.0f, 40.0f));
        ImGui::SetNextWindowSize(ImVec2(500.0f, 600.0f));
        ImGui::Begin("list", nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize);
        if (stock_)
            ImGui::Combo(
                "##keybind combo", &current_,
                [](void* data, int index, const char** text) {
                    *text = (*static_cast<const std::vector<std::string>*>(data))[static_cast<std::size_t>(index)].c_str();
                    return true;
                },
                &names_, static_cast<int>(names_.size()), 20);
        else
            SearchableKeyCombo(&current_, names_);
        ImGui::End();
        ImGui::Render();
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) Frame();
    }
    void Open(const char* filter)
    {
        ImGui::SetCurrentContext(context_);
        // The combo is the window's first item, just inside its padding.
        const ImVec2 padding = ImGui::GetStyle().WindowPadding;
        host::ClickAt(ImGui::GetIO(), ImVec2(40.0f + padding.x + 50.0f, 40.0f + padding.y + 5.0f), [this] { Frame(); });
        if (filter[0] != 0) host::TypeText(ImGui::GetIO(), filter, [this] { Frame(); });
        Frames(2);
        ImGui::GetIO().MousePos = ImVec2(-100.0f, -100.0f);
    }

private:
    std::vector<std::string> names_;
    bool stock_;
    int current_ = -1;
    ImGuiContext* context_ = nullptr;
};

void ListFrames(benchmark::State& state, int count, bool stock, bool open, const char* filter)
{
    ListOnItsOwn list(count, stock);
    if (open) list.Open(filter);
    AllocationCounter counter(state);
    for (auto _ : state) list.Frame();
}

// ---- Loading: load, onLoad, unload.

// In the module's own sandbox: a module is one instance per process, so no
// second host may load it while the first holds it.
void LoadCycles(benchmark::State& state, BenchSandbox& sandbox, const char* moduleFile, const char* name)
{
    host::Host& host = *sandbox.host;
    host.modules.Unload(name);
    {
        AllocationCounter counter(state);
        for (auto _ : state) {
            if (!host.modules.Load(moduleFile)) std::abort();
            host.modules.Unload(name);
        }
    }
    if (!host.modules.Load(moduleFile)) std::abort();
    sandbox.gui->Frames(3);
}

void LoadCyclePeer(benchmark::State& state) { LoadCycles(state, Peer(), PEER_MODULE_FILE, "Peer"); }
void LoadCycleQuellor(benchmark::State& state) { LoadCycles(state, Quellor(), QUELLOR_MODULE_FILE, "Quellor"); }

// Returns how many cases there are.
int RegisterCases()
{
    int cases = 0;
    const auto add = [&](const std::string& name, auto... arguments) {
        benchmark::RegisterBenchmark(name.c_str(), arguments...);
        ++cases;
    };
    add("ReplayStartPeer", ReplayStartPeer);
    add("ReplayStartOptionOff", ReplayStartOptionOff);
    add("ReplayStartOptionOn3v3", ReplayStartOptionOn3v3);
    add("ReplayStartTeamShort", ReplayStartTeamShort);
    add("PageEmpty", PageEmpty);
    add("PageStockClosed", PageStockClosed);
    add("PageQuellorClosed", PageQuellorClosed);
    add("PageStockOpen", PageStockOpen);
    add("PageQuellorOpen", PageQuellorOpen);
    add("PageStockFiltered", PageStockFiltered);
    add("PageQuellorFiltered", PageQuellorFiltered);
    for (const int count : {128, 1000, 10000}) {
        for (const bool open : {false, true}) {
            for (const bool stock : {false, true}) {
                const std::string name = std::string("List") + (stock ? "Stock" : "Quellor") +
                                         (open ? "Open/" : "Closed/") + std::to_string(count);
                add(name, ListFrames, count, stock, open, "");
            }
        }
    }
    for (const char* filter : {"e", "left", "XboxTypeS_Left"}) {
        const std::string name = "ListQuellorFilter/" + std::to_string(std::strlen(filter));
        add(name, ListFrames, 128, false, true, filter);
    }
    add("LoadCyclePeer", LoadCyclePeer);
    add("LoadCycleQuellor", LoadCycleQuellor);
    return cases;
}

// One pass's results: time per iteration and allocations per iteration.
struct Result {
    double time = 0.0;
    double allocs = 0.0;
};
using Pass = std::map<std::string, Result>;

class CollectingReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const auto allocs = run.counters.find("allocs");
            pass[run.benchmark_name()] = {run.GetAdjustedRealTime(),
                                          allocs == run.counters.end() ? 0.0 : allocs->second.value};
        }
    }
    Pass pass;
};

double Median(std::vector<double> values)
{
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

struct Ratio {
    const char* label;
    std::function<double(const Pass&)> value;
    double target;  // 0: none
};

double Time(const Pass& pass, const std::string& name)
{
    const auto found = pass.find(name);
    return found == pass.end() ? 0.0 : found->second.time;
}

// A page's own cost: its frame less an empty page's frame.
double PageAlone(const Pass& pass, const std::string& name)
{
    return Time(pass, name) - Time(pass, "PageEmpty");
}

std::vector<Ratio> Ratios()
{
    const auto over = [](std::string a, std::string b) {
        return [a, b](const Pass& pass) { return Time(pass, a) / Time(pass, b); };
    };
    const auto pageOver = [](std::string a, std::string b) {
        return [a, b](const Pass& pass) { return PageAlone(pass, a) / PageAlone(pass, b); };
    };
    return {
        {"replay start, option off, against the peer", over("ReplayStartOptionOff", "ReplayStartPeer"), 1.05},
        {"replay start, option on, 3 against 3, against the peer", over("ReplayStartOptionOn3v3", "ReplayStartPeer"),
         1.5},
        {"replay start, teammate missing (toast), against the peer", over("ReplayStartTeamShort", "ReplayStartPeer"),
         0.0},
        {"page alone, list closed, against stock widgets", pageOver("PageQuellorClosed", "PageStockClosed"), 1.10},
        {"page alone, list open, against the stock combo open", pageOver("PageQuellorOpen", "PageStockOpen"), 1.0},
        {"page alone, list filtered \"left\", against a stock filtered list",
         pageOver("PageQuellorFiltered", "PageStockFiltered"), 1.0},
        {"list closed, 128 names, against the stock combo", over("ListQuellorClosed/128", "ListStockClosed/128"), 1.10},
        {"list closed, 10000 names against 128", over("ListQuellorClosed/10000", "ListQuellorClosed/128"), 1.10},
        {"list open, 1000 names against 128", over("ListQuellorOpen/1000", "ListQuellorOpen/128"), 1.10},
        {"list open, 10000 names against 128", over("ListQuellorOpen/10000", "ListQuellorOpen/128"), 1.10},
        {"list open, 10000 names, against the stock combo", over("ListQuellorOpen/10000", "ListStockOpen/10000"), 1.0},
        // What a filtered frame costs follows the rows shown and the length of
        // their names, not the filter's length: "e" shows 20 short names,
        // "left" 13 long ones, "XboxTypeS_Left" 6 long ones.
        {"list, filter of 14 characters (6 rows) against 1 (20 rows)",
         over("ListQuellorFilter/14", "ListQuellorFilter/1"), 1.0},
        {"list, filter of 4 characters (13 long rows) against 1 (20 short rows)",
         over("ListQuellorFilter/4", "ListQuellorFilter/1"), 0.0},
        {"load, onLoad and unload, against the peer's", over("LoadCycleQuellor", "LoadCyclePeer"), 0.0},
    };
}

}  // namespace

int main(int argc, char** argv)
{
    // --smoke: one short pass, as the test command runs it. --passes N: how
    // many interleaved passes the medians are taken over (9).
    bool smoke = false;
    int passes = 9;
    std::vector<char*> arguments;
    std::string minTime = "--benchmark_min_time=0.1";
    arguments.push_back(argv[0]);
    arguments.push_back(minTime.data());
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0) {
            smoke = true;
            passes = 1;
        } else if (std::strcmp(argv[i], "--passes") == 0 && i + 1 < argc) {
            passes = std::max(1, std::atoi(argv[++i]));
        } else {
            arguments.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    const int cases = RegisterCases();

    std::vector<Pass> results;
    for (int pass = 0; pass < passes; ++pass) {
        CollectingReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        results.push_back(reporter.pass);
        std::fprintf(stderr, "pass %d of %d: %zu cases\n", pass + 1, passes, reporter.pass.size());
    }
    benchmark::Shutdown();

    std::printf("\nmedians of %d interleaved passes\n", passes);
    std::map<std::string, std::vector<double>> times;
    std::map<std::string, std::vector<double>> allocs;
    for (const Pass& pass : results) {
        for (const auto& [name, result] : pass) {
            times[name].push_back(result.time);
            allocs[name].push_back(result.allocs);
        }
    }
    bool met = true;
    for (const Ratio& ratio : Ratios()) {
        std::vector<double> values;
        for (const Pass& pass : results) values.push_back(ratio.value(pass));
        const double value = Median(values);
        if (ratio.target > 0.0) {
            std::printf("ratio: %s = %.2f (target <= %.2f)\n", ratio.label, value, ratio.target);
            met = met && value <= ratio.target;
        } else {
            std::printf("ratio: %s = %.2f\n", ratio.label, value);
        }
    }
    for (const auto& [name, values] : times) {
        const bool frame = name.rfind("Page", 0) == 0 || name.rfind("List", 0) == 0;
        std::printf("time: %s = %.1f ns, allocations: %.1f per %s\n", name.c_str(), Median(values),
                    Median(allocs[name]), frame ? "frame" : "call");
    }
    std::printf("targets: %s\n", met ? "all met" : "not all met");
    const bool ranAll = !results.empty() && static_cast<int>(results.front().size()) == cases;
    if (smoke) std::printf("%s\n", ranAll ? "every case ran" : "not every case ran");
    return ranAll ? 0 : 1;
}
