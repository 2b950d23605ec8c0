// What Quellor costs the game, each figure against a like-for-like baseline
// measured in the same run:
// - a replay start (a replay playing, as on a real one) against the peer, the
//   simplest module that skips replays;
// - a frame of the settings page against the same page of stock widgets (its
//   key list a stock filtered and clipped list; the plain Combo as a second
//   reference), each with the frame of an empty page taken away;
// - the key list alone, on a context of its own, at 128, 1,000 and 10,000
//   names: closed, open, filtered, opened and closed again, and with filters
//   of 1, 4 and 14 characters;
// - a load, onLoad and unload against the peer's;
// - one save of the stored settings at 10,000 values and 10,000 binds.
// A baseline must do the same work as what it is compared with: every
// compared pair of open lists checks, from what was drawn, that both showed
// the same rows, and a run where they did not fails.
// The whole set of cases runs several times, interleaved; every ratio is the
// median of the ratios of those passes, printed with their range. Run under
// callgrind (--instruction-pass), each case's measured loop alone is counted
// and dumped; --instructions DIR then prints those counts beside the times
// (scripts/quellor.sh bench does both).

#include <benchmark/benchmark.h>

#include <imgui.h>
#include <imgui_internal.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AllocationCount.h"
#include "HeadlessImGui.h"
#include "KeyNames.h"
#include "QuellorPage.h"
#include "Sandbox.h"
#include "SearchableKeyCombo.h"
#include "StockKeyList.h"

namespace {

// The case under way, for the instruction dumps and the rows drawn.
std::string currentCase;

// What each open-list case showed: the names drawn whole in its popup on the
// last measured frame.
std::map<std::string, std::vector<std::string>> rowsShown;
// Page cases that measured frames with toasts on the screen: the pages alone
// are compared, so such a case did other work than its baseline.
std::set<std::string> pagesWithToasts;

// The names drawn whole inside the combo popup of context's last frame, top
// to bottom, read back from its vertices: each glyph is a quad whose first
// vertex carries the glyph's top-left texture corner. Only lines that are one
// of names count, so that a filter field's text does not.
std::vector<std::string> DrawnRows(ImGuiContext* context, const std::vector<std::string>& names)
{
    ImGuiContext* before = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context);
    std::vector<std::string> rows;
    ImGuiWindow* popup = ImGui::FindWindowByName("##Combo_00");
    if (popup && popup->Active) {
        const ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
        std::map<std::pair<float, float>, const ImFontGlyph*> glyphs;
        for (const ImFontGlyph& glyph : font->Glyphs) glyphs[{glyph.U0, glyph.V0}] = &glyph;
        std::map<long, std::map<float, char>> lines;  // by line top, then by x
        const ImVector<ImDrawVert>& vertices = popup->DrawList->VtxBuffer;
        for (int i = 0; i + 2 < vertices.Size; ++i) {
            const auto found = glyphs.find({vertices[i].uv.x, vertices[i].uv.y});
            if (found == glyphs.end()) continue;
            const ImFontGlyph& glyph = *found->second;
            if (vertices[i + 2].uv.x != glyph.U1 || vertices[i + 2].uv.y != glyph.V1) continue;
            const float top = vertices[i].pos.y - glyph.Y0;
            if (top < popup->InnerClipRect.Min.y - 0.5f || top + ImGui::GetFontSize() > popup->InnerClipRect.Max.y + 0.5f)
                continue;
            lines[std::lround(top)][vertices[i].pos.x] = static_cast<char>(glyph.Codepoint);
        }
        const std::set<std::string> known(names.begin(), names.end());
        for (const auto& [top, glyphsAt] : lines) {
            std::string text;
            for (const auto& [x, c] : glyphsAt) text += c;
            if (known.count(text)) rows.push_back(text);
        }
    }
    ImGui::SetCurrentContext(before);
    return rows;
}

// A host with one module loaded and its settings page open, kept for the
// whole run.
struct BenchSandbox {
    explicit BenchSandbox(const std::filesystem::path& moduleFile)
        : sandbox(testsupport::SandboxBuilder()
                      .WithModule(moduleFile)
                      .WithOptions([](host::HostOptions& options) {
                          options.persistSettings = false;
                          options.recordLimit = host::HostOptions().recordLimit;  // the program's
                      })
                      .Build())
    {
        if (!sandbox->module) {
            std::fprintf(stderr, "%s did not load: %s\n", moduleFile.c_str(), sandbox->loadError.c_str());
            std::abort();
        }
        host = sandbox->host.get();
        gui = std::make_unique<testsupport::GuiPlayer>(*sandbox->runner);
        sandbox->runner->RunLine("openmenu settings");
        gui->Frames(3);
    }
    void Set(const std::string& variable, const std::string& value) { host->console.SetValue(variable, value); }

    std::unique_ptr<testsupport::Sandbox> sandbox;
    host::Host* host = nullptr;
    std::unique_ptr<testsupport::GuiPlayer> gui;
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

// Around a case's timed loop, and nothing else: counts its allocations per
// iteration, and under callgrind collects its instructions and dumps them
// under the case's name and iteration count.
class Measured {
public:
    explicit Measured(benchmark::State& state) : state_(state), start_(AllocationCount())
    {
        CALLGRIND_TOGGLE_COLLECT;
    }
    ~Measured()
    {
        CALLGRIND_TOGGLE_COLLECT;
        const long allocations = AllocationCount() - start_;
        const long long iterations = state_.iterations() > 0 ? static_cast<long long>(state_.iterations()) : 1;
        state_.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(iterations);
        if (RUNNING_ON_VALGRIND) {
            const std::string dump = currentCase + " " + std::to_string(iterations);
            CALLGRIND_DUMP_STATS_AT(dump.c_str());
        }
    }

private:
    benchmark::State& state_;
    long start_;
};

// ---- Replay starts: every iteration a replay starts and the game asks
// whether to play it; the module's "ReadyUp" ends it.

void ReplayStarts(benchmark::State& state, BenchSandbox& sandbox)
{
    // As in a host that has run for a while: its record holds as many
    // entries as it keeps, and a new one takes the place of the oldest.
    for (int i = 0; i < 1000; ++i) sandbox.host->game.StartReplay();
    Measured measured(state);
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
    // Its toasts leave the screen as a player sees them go, once their
    // display time has passed; left there, they would be drawn in every page
    // frame after, which the stock page's frames do not draw.
    sandbox.host->loop.Advance(6.0);
    sandbox.host->record.Clear();
}

// ---- The settings page: frames of the host's settings window.

enum class List { Closed, Open, Filtered };

// Whether the key list's popup was drawn on the last frame, on either page.
bool ListShown(const testsupport::GuiPlayer& gui)
{
    const ImGuiWindow* popup = gui.Window("##Combo_00");
    return popup && popup->Active;
}

void PageFrames(benchmark::State& state, BenchSandbox& sandbox, List list, bool plainCombo)
{
    testsupport::GuiPlayer& gui = *sandbox.gui;
    if (plainCombo) sandbox.Set("stockPlainCombo", "1");
    gui.Frames(2);
    // Every case starts and ends with the list closed: a click on the combo
    // of an open list would close it.
    const bool closedBefore = !ListShown(gui);
    if (list != List::Closed) {
        gui.Click(demo::QuellorPage(gui.Pass()).KeyCombo());
        // Typed once the filter field has the focus, on either page: the
        // stock field takes it the frame after the list appears.
        gui.Frames(2);
        if (list == List::Filtered) gui.TypeText("left");
        gui.Frames(2);
    }
    gui.MoveMouse(ImVec2(-100.0f, -100.0f));
    if (!gui.Pass().ScreenToasts().empty()) pagesWithToasts.insert(currentCase);
    const bool shownAsMeant = closedBefore && ListShown(gui) == (list != List::Closed);
    {
        // The frames themselves, as the game's loop draws them.
        Measured measured(state);
        for (auto _ : state) sandbox.host->loop.Frames(1);
    }
    if (list != List::Closed) rowsShown[currentCase] = DrawnRows(gui.Context(), quellor::BindableKeyNames());
    // Closed as a player closes it, by a click beside it on the settings
    // window's title bar: the GUI takes a click on one of its windows (one
    // on no window is the game's, and would leave the list open), and the
    // library closes the popup, whoever has the keyboard focus.
    if (list != List::Closed) gui.Click(gui.Window(host::kSettingsWindowName)->TitleBarRect().GetCenter());
    if (plainCombo) sandbox.Set("stockPlainCombo", "0");
    gui.Frames(2);
    if (!shownAsMeant || ListShown(gui)) state.SkipWithError("the key list was not open exactly while meant");
}

void PageEmpty(benchmark::State& state) { PageFrames(state, EmptyPage(), List::Closed, false); }
void PageStockClosed(benchmark::State& state) { PageFrames(state, StockPage(), List::Closed, false); }
void PageQuellorClosed(benchmark::State& state) { PageFrames(state, Quellor(), List::Closed, false); }
void PageStockOpen(benchmark::State& state) { PageFrames(state, StockPage(), List::Open, false); }
void PageComboOpen(benchmark::State& state) { PageFrames(state, StockPage(), List::Open, true); }
void PageQuellorOpen(benchmark::State& state) { PageFrames(state, Quellor(), List::Open, false); }
void PageStockFiltered(benchmark::State& state) { PageFrames(state, StockPage(), List::Filtered, false); }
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

enum class Kind { Quellor, Stock, Combo };  // ours, the stock clipped list, the plain Combo

class ListOnItsOwn {
public:
    ListOnItsOwn(int count, Kind kind) : names_(Names(count)), kind_(kind)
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
        switch (kind_) {
        case Kind::Quellor: SearchableKeyCombo(&current_, names_); break;
        case Kind::Stock: StockKeyList("##keybind combo", &current_, names_, filter_, matches_); break;
        case Kind::Combo: PlainCombo("##keybind combo", &current_, names_); break;
        }
        ImGui::End();
        ImGui::Render();
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) Frame();
    }
    void Click(ImVec2 position)
    {
        ImGui::SetCurrentContext(context_);
        host::ClickAt(ImGui::GetIO(), position, [this] { Frame(); });
    }
    // The combo is the window's first item, just inside its padding.
    ImVec2 ComboCentre() const
    {
        const ImVec2 padding = context_->Style.WindowPadding;
        return ImVec2(40.0f + padding.x + 50.0f, 40.0f + padding.y + 5.0f);
    }
    // Opens the list; the filter is typed once the field has the focus.
    void Open(const char* filter)
    {
        Click(ComboCentre());
        Frames(2);
        if (filter[0] != 0) host::TypeText(ImGui::GetIO(), filter, [this] { Frame(); });
        Frames(2);
        ImGui::GetIO().MousePos = ImVec2(-100.0f, -100.0f);
    }
    // A click outside: the library closes the popup.
    void Close() { Click(ImVec2(1200.0f, 700.0f)); }
    std::vector<std::string> Rows() const { return DrawnRows(context_, names_); }

private:
    std::vector<std::string> names_;
    Kind kind_;
    int current_ = -1;
    ImGuiTextFilter filter_;
    std::vector<int> matches_;
    ImGuiContext* context_ = nullptr;
};

void ListFrames(benchmark::State& state, int count, Kind kind, bool open, const char* filter)
{
    ListOnItsOwn list(count, kind);
    if (open) list.Open(filter);
    {
        Measured measured(state);
        for (auto _ : state) list.Frame();
    }
    if (open) rowsShown[currentCase] = list.Rows();
}

// The list opened and closed again, each iteration: a click on the combo
// (the frame the list appears), a frame open, and a click outside.
void ListOpenings(benchmark::State& state, int count, Kind kind)
{
    ListOnItsOwn list(count, kind);
    // Once before measuring, as a player's first opening: what is worked
    // out once for a list of names is not what each opening costs.
    list.Click(list.ComboCentre());
    list.Frame();
    list.Close();
    Measured measured(state);
    for (auto _ : state) {
        list.Click(list.ComboCentre());
        list.Frame();
        list.Close();
    }
}

// ---- Loading: load, onLoad, unload.

// In the module's own sandbox: a module is one instance per process, so no
// second host may load it while the first holds it.
void LoadCycles(benchmark::State& state, BenchSandbox& sandbox, const char* moduleFile, const char* name)
{
    host::Host& host = *sandbox.host;
    host.modules.Unload(name);
    {
        Measured measured(state);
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

// ---- One save of the stored settings, at 10,000 values and 10,000 binds:
// a save as a player's action makes it, after a change (a value set, its
// length changing, on a variable from the middle of the file), so that the
// saved text is made again where it changed and written whole.

// The real file operations, counting the files put in place.
struct CountingFileSystem final : host::FileSystem {
    long replaced = 0;
    bool Rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) override
    {
        ++replaced;
        return host::FileSystem::Rename(from, to, error);
    }
};

void SettingsSave(benchmark::State& state)
{
    static const auto fileSystem = std::make_shared<CountingFileSystem>();
    static const std::unique_ptr<testsupport::Sandbox> sandbox = [] {
        auto made = testsupport::SandboxBuilder()
                        .WithOptions([](host::HostOptions& options) { options.testing.fileSystem = fileSystem; })
                        .Build();
        host::Host& host = *made->host;
        const host::Console::SettingsBatch oneSave(host.console);
        pluginsdk::CVarSettings settings;
        for (int i = 0; i < 10000; ++i) {
            settings.defaultValue = "value number " + std::to_string(i);
            settings.saveToConfig = true;
            host.console.RegisterVariable(host::kHostOwner, "bench", "benchVariable" + std::to_string(i), settings);
            host.match.AddKeyName("BenchKey" + std::to_string(i));
            host.console.SetBind("BenchKey" + std::to_string(i), "togglequellor; benchVariable" + std::to_string(i) + " 1");
        }
        return made;
    }();
    host::Host& host = *sandbox->host;
    // The names and values set, made before the measured loop.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> made;
        for (int i = 0; i < 64; ++i) made.push_back("benchVariable" + std::to_string(i * 151 + 17));
        return made;
    }();
    static const std::string values[] = {"1", "changed, and longer"};
    static std::size_t action = 0;
    const long replacedBefore = fileSystem->replaced;
    {
        Measured measured(state);
        for (auto _ : state) {
            // The console saves once, at the end of the action.
            host.console.SetValue(names[action % names.size()], values[action / names.size() % 2]);
            ++action;
        }
    }
    if (fileSystem->replaced - replacedBefore != static_cast<long>(state.iterations())) {
        std::fprintf(stderr, "SettingsSave: not every action wrote the file once\n");
        state.SkipWithError("not every action wrote the file once");
        return;
    }
    // Once, unmeasured: what the saves wrote is the whole of the settings,
    // byte for byte what a store that builds its text anew writes.
    static bool checked = false;
    if (checked) return;
    checked = true;
    const std::filesystem::path fresh = host.settings.File().parent_path() / "config-from-scratch.cfg";
    host::SettingsStore scratch(fresh, host.record);
    scratch.Save(host.console);
    const std::string expected = testsupport::ReadFile(fresh);
    std::filesystem::remove(fresh);
    if (expected.size() < 20000 * 30 || testsupport::ReadFile(host.settings.File()) != expected) {
        std::fprintf(stderr, "SettingsSave: the saved file is not the whole of the settings\n");
        state.SkipWithError("the saved file is not the whole of the settings");
    }
}

// How many iterations each case runs under callgrind, where everything is
// some fifty times slower: enough for a steady count.
int InstructionIterations(const std::string& name)
{
    if (name.rfind("Replay", 0) == 0) return 2000;
    if (name.rfind("Load", 0) == 0 || name.rfind("Settings", 0) == 0) return 5;
    if (name.find("Opening") != std::string::npos) return 5;
    return 20;
}

// Returns how many cases there are.
int RegisterCases(bool instructionPass, bool smoke)
{
    int cases = 0;
    const auto add = [&](const std::string& name, auto function, auto... arguments) {
        auto* registered = benchmark::RegisterBenchmark(
            name.c_str(), [name, function, arguments...](benchmark::State& state) {
                currentCase = name;
                function(state, arguments...);
            });
        if (instructionPass) registered->Iterations(InstructionIterations(name));
        // The smoke run's cases run a fixed number of times, so that no
        // timing decides what it does.
        if (smoke) registered->Iterations(2);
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
    add("PageComboOpen", PageComboOpen);
    add("PageQuellorOpen", PageQuellorOpen);
    add("PageStockFiltered", PageStockFiltered);
    add("PageQuellorFiltered", PageQuellorFiltered);
    const std::pair<Kind, const char*> kinds[] = {{Kind::Quellor, "Quellor"}, {Kind::Stock, "Stock"}, {Kind::Combo, "Combo"}};
    for (const int count : {128, 1000, 10000}) {
        const std::string n = "/" + std::to_string(count);
        for (const auto& [kind, name] : kinds) {
            add(std::string("List") + name + "Closed" + n, ListFrames, count, kind, false, "");
            add(std::string("List") + name + "Open" + n, ListFrames, count, kind, true, "");
            if (kind != Kind::Combo) {
                // "e": the first twenty matches are the same at every size,
                // so every size shows the same rows.
                add(std::string("List") + name + "Filtered" + n, ListFrames, count, kind, true, "e");
                add(std::string("List") + name + "Opening" + n, ListOpenings, count, kind);
            }
        }
    }
    for (const char* filter : {"e", "left", "XboxTypeS_Left"}) {
        const std::string name = "ListQuellorFilter/" + std::to_string(std::strlen(filter));
        add(name, ListFrames, 128, Kind::Quellor, true, filter);
    }
    add("LoadCyclePeer", LoadCyclePeer);
    add("LoadCycleQuellor", LoadCycleQuellor);
    add("SettingsSave/10000", SettingsSave);
    return cases;
}

// One pass's results: time per iteration and allocations per iteration.
struct Result {
    double time = 0.0;
    double allocs = 0.0;
    double cpu = 0.0;  // the process's CPU time per iteration
};
using Pass = std::map<std::string, Result>;

class CollectingReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            if (run.error_occurred) {
                std::printf("%s did not run: %s\n", run.run_name.function_name.c_str(), run.error_message.c_str());
                continue;
            }
            const auto allocs = run.counters.find("allocs");
            // The name as registered, without the iteration count a fixed
            // count adds.
            pass[run.run_name.function_name] = {run.GetAdjustedRealTime(),
                                                allocs == run.counters.end() ? 0.0 : allocs->second.value,
                                                run.GetAdjustedCPUTime()};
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

// A figure per case: a time of one pass, or the instructions of one iteration.
using Figures = std::map<std::string, double>;

double Of(const Figures& figures, const std::string& name)
{
    const auto found = figures.find(name);
    return found == figures.end() ? 0.0 : found->second;
}

struct Ratio {
    const char* label;
    std::function<double(const Figures&)> value;
    double target;  // 0: none
};

std::vector<Ratio> Ratios()
{
    const auto over = [](std::string a, std::string b) {
        return [a, b](const Figures& f) { return Of(f, a) / Of(f, b); };
    };
    // A page's own cost: its frame less an empty page's frame.
    const auto pageOver = [](std::string a, std::string b) {
        return [a, b](const Figures& f) { return (Of(f, a) - Of(f, "PageEmpty")) / (Of(f, b) - Of(f, "PageEmpty")); };
    };
    return {
        {"replay start, option off, against the peer", over("ReplayStartOptionOff", "ReplayStartPeer"), 1.05},
        {"replay start, option on, 3 against 3, against the peer", over("ReplayStartOptionOn3v3", "ReplayStartPeer"), 1.5},
        {"replay start, teammate missing (toast), against the peer", over("ReplayStartTeamShort", "ReplayStartPeer"), 0.0},
        {"page alone, list closed, against stock widgets", pageOver("PageQuellorClosed", "PageStockClosed"), 1.10},
        {"page alone, list open, against a stock filtered clipped list", pageOver("PageQuellorOpen", "PageStockOpen"), 1.0},
        {"page alone, list open, against the plain stock Combo (reference)", pageOver("PageQuellorOpen", "PageComboOpen"), 0.0},
        {"page alone, list filtered \"left\", against a stock filtered clipped list",
         pageOver("PageQuellorFiltered", "PageStockFiltered"), 1.0},
        {"list closed, 128 names, against the plain stock Combo", over("ListQuellorClosed/128", "ListComboClosed/128"), 1.10},
        {"list closed 10000/128", over("ListQuellorClosed/10000", "ListQuellorClosed/128"), 1.10},
        {"list open 1000/128", over("ListQuellorOpen/1000", "ListQuellorOpen/128"), 1.10},
        {"list open 10000/128", over("ListQuellorOpen/10000", "ListQuellorOpen/128"), 1.10},
        {"list filtered 10000/128", over("ListQuellorFiltered/10000", "ListQuellorFiltered/128"), 1.10},
        {"list opening 10000/128", over("ListQuellorOpening/10000", "ListQuellorOpening/128"), 1.10},
        {"list open, 10000 names, against a stock filtered clipped list", over("ListQuellorOpen/10000", "ListStockOpen/10000"), 1.0},
        {"list open, 10000 names, against the plain stock Combo (reference)",
         over("ListQuellorOpen/10000", "ListComboOpen/10000"), 0.0},
        {"list filtered \"e\", 10000 names, against a stock filtered clipped list",
         over("ListQuellorFiltered/10000", "ListStockFiltered/10000"), 1.0},
        // What a filtered frame costs follows the rows shown and the length of
        // their names, not the filter's length: "e" shows 20 short names,
        // "left" 13 long ones, "XboxTypeS_Left" 6 long ones.
        {"list, filter of 14 characters (6 rows) against 1 (20 rows)", over("ListQuellorFilter/14", "ListQuellorFilter/1"), 1.0},
        {"list, filter of 4 characters (13 long rows) against 1 (20 short rows)",
         over("ListQuellorFilter/4", "ListQuellorFilter/1"), 0.0},
        {"load, onLoad and unload, against the peer's", over("LoadCycleQuellor", "LoadCyclePeer"), 0.0},
    };
}

// The pairs whose two sides must have shown the same rows.
const std::vector<std::pair<std::string, std::string>>& SameRowPairs()
{
    static const std::vector<std::pair<std::string, std::string>> pairs = {
        {"PageQuellorOpen", "PageStockOpen"},
        {"PageQuellorOpen", "PageComboOpen"},
        {"PageQuellorFiltered", "PageStockFiltered"},
        {"ListQuellorOpen/128", "ListStockOpen/128"},
        {"ListQuellorOpen/10000", "ListStockOpen/10000"},
        {"ListQuellorOpen/10000", "ListComboOpen/10000"},
        {"ListQuellorFiltered/128", "ListStockFiltered/128"},
        {"ListQuellorFiltered/128", "ListQuellorFiltered/10000"},
        {"ListQuellorOpen/128", "ListQuellorOpen/10000"},
        {"ListQuellorFiltered/10000", "ListStockFiltered/10000"},
    };
    return pairs;
}

// Instructions per iteration of each case, from the callgrind dumps in folder:
// each dump names its case and iteration count, and its totals line holds
// the instructions collected in the measured loop.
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

}  // namespace

int main(int argc, char** argv)
{
    // --smoke: one pass of two iterations a case, as the test command runs it. --passes N: how
    // many interleaved passes the medians are taken over (9).
    // --instruction-pass: one pass with fixed iterations, to run under
    // callgrind --collect-atstart=no. --instructions DIR: the callgrind dumps
    // of such a run, printed beside the times.
    bool smoke = false;
    bool instructionPass = false;
    std::string instructionFolder;
    int passes = 9;
    std::vector<char*> arguments;
    std::string minTime = "--benchmark_min_time=0.1";
    arguments.push_back(argv[0]);
    arguments.push_back(minTime.data());
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0) {
            smoke = true;
            passes = 1;
        } else if (std::strcmp(argv[i], "--instruction-pass") == 0) {
            instructionPass = true;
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
    const int cases = RegisterCases(instructionPass, smoke);

    std::vector<Pass> results;
    for (int pass = 0; pass < passes; ++pass) {
        CollectingReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        results.push_back(reporter.pass);
        std::fprintf(stderr, "pass %d of %d: %zu cases\n", pass + 1, passes, reporter.pass.size());
    }
    benchmark::Shutdown();

    // A baseline that showed other rows did other work: the run fails.
    bool sameRows = true;
    for (const auto& [ours, baseline] : SameRowPairs()) {
        const auto a = rowsShown.find(ours);
        const auto b = rowsShown.find(baseline);
        if (a == rowsShown.end() || b == rowsShown.end()) continue;  // not run (a filter)
        if (a->second.empty() || a->second != b->second) {
            sameRows = false;
            std::printf("rows differ: %s showed %zu (%s...), %s showed %zu (%s...)\n", ours.c_str(), a->second.size(),
                        a->second.empty() ? "" : a->second.front().c_str(), baseline.c_str(), b->second.size(),
                        b->second.empty() ? "" : b->second.front().c_str());
        }
    }
    std::printf("rows: %s\n", sameRows ? "every compared pair showed the same rows" : "A BASELINE SHOWED OTHER ROWS");
    for (const std::string& page : pagesWithToasts) {
        sameRows = false;
        std::printf("toasts on the screen during %s: not the page alone\n", page.c_str());
    }
    if (instructionPass) return sameRows ? 0 : 1;

    const Figures instructions = instructionFolder.empty() ? Figures{} : ReadInstructionDumps(instructionFolder);
    const bool withInstructions = !instructions.empty();

    std::printf("\nmedians of %d interleaved passes [min-max]%s\n", passes,
                withInstructions ? "; instructions per iteration from one run under callgrind" : "");
    bool met = true;
    const auto judge = [&](double value, double target) {
        if (target > 0.0 && !(value <= target)) met = false;
    };
    for (const Ratio& ratio : Ratios()) {
        std::vector<double> values;
        for (const Pass& pass : results) {
            Figures times;
            for (const auto& [name, result] : pass) times[name] = result.time;
            values.push_back(ratio.value(times));
        }
        const double value = Median(values);
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        std::string line = "ratio: " + std::string(ratio.label) + " = ";
        char figure[160];
        std::snprintf(figure, sizeof figure, "%.2f [%.2f-%.2f]", value, *low, *high);
        line += figure;
        judge(value, ratio.target);
        if (withInstructions) {
            const double counted = ratio.value(instructions);
            std::snprintf(figure, sizeof figure, ", instructions %.2f", counted);
            line += figure;
            judge(counted, ratio.target);
        }
        if (ratio.target > 0.0) {
            std::snprintf(figure, sizeof figure, " (target <= %.2f)", ratio.target);
            line += figure;
        }
        std::printf("%s\n", line.c_str());
    }

    std::map<std::string, std::vector<double>> times;
    std::map<std::string, std::vector<double>> allocs;
    std::map<std::string, std::vector<double>> cpu;
    for (const Pass& pass : results) {
        for (const auto& [name, result] : pass) {
            times[name].push_back(result.time);
            allocs[name].push_back(result.allocs);
            cpu[name].push_back(result.cpu);
        }
    }
    // Absolute targets: the replay path near its floor, one save at 10,000
    // values and binds within a millisecond.
    const auto absolute = [&](const char* label, double value, double target, const char* unit) {
        std::printf("target: %s = %.1f %s (target <= %.1f)\n", label, value, unit, target);
        judge(value, target);
    };
    absolute("replay start, peer, allocations", Median(allocs["ReplayStartPeer"]), 1.0, "per call");
    absolute("settings save, 10000 values and 10000 binds, CPU", Median(cpu["SettingsSave/10000"]) / 1e6, 1.0, "ms");
    if (withInstructions) {
        absolute("replay start, peer, instructions", Of(instructions, "ReplayStartPeer"), 700.0, "per call");
        absolute("replay start, option on 3 against 3 less option off (the game-object queries)",
                 Of(instructions, "ReplayStartOptionOn3v3") - Of(instructions, "ReplayStartOptionOff"), 300.0, "per call");
    }
    for (const auto& [name, values] : times) {
        const bool frame = name.rfind("Page", 0) == 0 || name.rfind("List", 0) == 0;
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        std::printf("time: %s = %.1f ns [%.1f-%.1f], allocations: %.1f per %s", name.c_str(), Median(values), *low,
                    *high, Median(allocs[name]), frame ? "frame" : "call");
        if (withInstructions) std::printf(", instructions: %.0f", Of(instructions, name));
        std::printf("\n");
    }
    met = met && sameRows;
    std::printf("targets: %s\n", met ? "all met" : "not all met");
    const bool ranAll = !results.empty() && static_cast<int>(results.front().size()) == cases;
    if (smoke) std::printf("%s\n", ranAll ? "every case ran" : "not every case ran");
    return ranAll && sameRows ? 0 : 1;
}
