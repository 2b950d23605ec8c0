// The key list alone, on a Dear ImGui context of its own with no host, at
// 128, 1,000 and 10,000 names: Quellor's searchable list, the best stock
// list (it filters when its text changes), the stock list that filters on
// every frame, and the library's plain Combo. Each is driven the same way,
// by input given to the library as a player gives it.
//
// Steady frames (closed, open, filtered) draw a list whose matches are
// worked out already; the first opening, on a new context, works them out
// from nothing; a keystroke works them out again for a new filter; a
// reopening finds them worked out by the opening before.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <imgui_internal.h>

#include "BenchCase.h"
#include "Cases.h"
#include "DrawnRows.h"
#include "HeadlessImGui.h"
#include "KeyNames.h"
#include "OwnContextInput.h"
#include "SearchableKeyCombo.h"
#include "StockKeyList.h"

namespace bench {

namespace {

// count names: the bindable keys, then the same again with a number after
// them. Made once for each count and kept: a list's names are its caller's.
const std::vector<std::string>& Names(int count)
{
    static std::map<int, std::vector<std::string>> made;
    std::vector<std::string>& names = made[count];
    if (!names.empty()) return names;
    const std::vector<std::string> keys = quellor::BindableKeyNames();
    for (int i = 0; i < count; ++i) {
        const std::string& key = keys[static_cast<std::size_t>(i) % keys.size()];
        names.push_back(i < static_cast<int>(keys.size()) ? key : key + std::to_string(i / keys.size()));
    }
    return names;
}

enum class Kind { Quellor, Stock, StockEveryFrame, Combo };

const char* KindName(Kind kind)
{
    switch (kind) {
    case Kind::Quellor: return "Quellor";
    case Kind::Stock: return "Stock";
    case Kind::StockEveryFrame: return "StockEveryFrame";
    case Kind::Combo: return "Combo";
    }
    return "";
}

class ListOnItsOwn {
public:
    // names must outlive the list.
    ListOnItsOwn(const std::vector<std::string>& names, Kind kind) : names_(names), kind_(kind)
    {
        context_ = host::CreateHeadlessContext(ImVec2(1280.0f, 720.0f));
        Frames(2);
    }
    ~ListOnItsOwn() { ImGui::DestroyContext(context_); }
    ListOnItsOwn(const ListOnItsOwn&) = delete;
    ListOnItsOwn& operator=(const ListOnItsOwn&) = delete;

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
        case Kind::Stock: StockKeyList("##keybind combo", &current_, names_, stock_, StockFiltering::WhenTextChanges); break;
        case Kind::StockEveryFrame: StockKeyList("##keybind combo", &current_, names_, stock_, StockFiltering::EveryFrame); break;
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
        testsupport::ClickAt(ImGui::GetIO(), position, [this] { Frame(); });
    }
    // Typed into the focused field: one frame.
    void Type(const char* text)
    {
        ImGui::SetCurrentContext(context_);
        testsupport::TypeText(ImGui::GetIO(), text, [this] { Frame(); });
    }
    // The last character of the focused field erased: two frames.
    void Erase()
    {
        ImGui::SetCurrentContext(context_);
        testsupport::PressKeyOnce(ImGui::GetIO(), ImGuiKey_Backspace, [this] { Frame(); });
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
        if (filter[0] != 0) Type(filter);
        Frames(2);
        MoveAway();
    }
    // A click outside: the library closes the popup.
    void Close() { Click(ImVec2(1200.0f, 700.0f)); }
    void MoveAway() { context_->IO.MousePos = ImVec2(-100.0f, -100.0f); }
    bool Shown() const { return ListShown(context_); }
    std::vector<std::string> Rows() const { return DrawnRows(context_, names_); }

private:
    const std::vector<std::string>& names_;
    Kind kind_;
    int current_ = -1;
    StockKeyListState stock_;
    ImGuiContext* context_ = nullptr;
};

// Frames of a list left as it is: closed, or open with filter typed.
void SteadyFrames(benchmark::State& state, int count, Kind kind, bool open, const char* filter)
{
    ListOnItsOwn list(Names(count), kind);
    if (open) list.Open(filter);
    {
        Measured measured(state);
        for (auto _ : state) list.Frame();
    }
    if (open) RecordRows(list.Rows());
    if (list.Shown() != open) state.SkipWithError("the list was not open exactly while meant");
}

// The first opening: on a new context, whose list has worked nothing out,
// the click on the combo (three frames: the pointer moving onto it, the
// button going down, the frame the list appears on, and up) and the frame
// after it.
void FirstOpenings(benchmark::State& state, int count, Kind kind)
{
    std::unique_ptr<ListOnItsOwn> list;
    {
        Measured measured(state);
        for (auto _ : state) {
            {
                Measured::Paused paused(measured);
                list.reset();
                list = std::make_unique<ListOnItsOwn>(Names(count), kind);
            }
            list->Click(list->ComboCentre());
            list->Frame();
        }
    }
    RecordRows(list->Rows());
    if (!list->Shown()) state.SkipWithError("the list did not open");
}

// One keystroke in the open list's empty filter, and the frame that shows
// it: "e", whose matches neither list holds (between two keystrokes, "e" is
// erased and "a" typed and erased, unmeasured), so that each works them out
// anew, as for any new filter text.
void Keystrokes(benchmark::State& state, int count, Kind kind)
{
    ListOnItsOwn list(Names(count), kind);
    list.Open("");
    bool first = true;
    {
        Measured measured(state);
        for (auto _ : state) {
            if (!first) {
                Measured::Paused paused(measured);
                list.Erase();
                list.Type("a");
                list.Erase();
            }
            first = false;
            list.Type("e");
        }
    }
    RecordRows(list.Rows());
    if (!list.Shown()) state.SkipWithError("the list was not open");
}

// The list opened again and closed, each iteration: a click on the combo,
// a frame open, and a click outside (three frames a click). Its matches are
// worked out by an opening before the measured ones.
void Reopenings(benchmark::State& state, int count, Kind kind)
{
    ListOnItsOwn list(Names(count), kind);
    list.Click(list.ComboCentre());
    list.Frame();
    list.Close();
    {
        Measured measured(state);
        for (auto _ : state) {
            list.Click(list.ComboCentre());
            list.Frame();
            list.Close();
        }
    }
    // Once more, unmeasured, for the rows it shows.
    list.Click(list.ComboCentre());
    list.Frame();
    RecordRows(list.Rows());
    list.Close();
    if (list.Shown()) state.SkipWithError("the list did not close");
}

}  // namespace

void RegisterListCases()
{
    const Kind filtering[] = {Kind::Quellor, Kind::Stock, Kind::StockEveryFrame};
    const Kind opening[] = {Kind::Quellor, Kind::Stock};
    // A case whose every iteration has a new context: a fixed count.
    const CaseOptions newContextEach{100, 5};
    const CaseOptions keystrokes{200, 10};
    for (const int count : {128, 1000, 10000}) {
        const std::string n = "/" + std::to_string(count);
        for (const Kind kind : {Kind::Quellor, Kind::Combo}) {
            AddCase(std::string("List") + KindName(kind) + "Closed" + n,
                    [=](benchmark::State& state) { SteadyFrames(state, count, kind, false, ""); });
        }
        for (const Kind kind : {Kind::Quellor, Kind::Stock, Kind::StockEveryFrame, Kind::Combo}) {
            AddCase(std::string("List") + KindName(kind) + "Open" + n,
                    [=](benchmark::State& state) { SteadyFrames(state, count, kind, true, ""); });
        }
        // "e": the first twenty matches are the same at every size, so every
        // size shows the same rows.
        for (const Kind kind : filtering) {
            AddCase(std::string("List") + KindName(kind) + "Filtered" + n,
                    [=](benchmark::State& state) { SteadyFrames(state, count, kind, true, "e"); });
        }
        for (const Kind kind : opening) {
            AddCase(std::string("List") + KindName(kind) + "FirstOpening" + n,
                    [=](benchmark::State& state) { FirstOpenings(state, count, kind); }, newContextEach);
            AddCase(std::string("List") + KindName(kind) + "Keystroke" + n,
                    [=](benchmark::State& state) { Keystrokes(state, count, kind); }, keystrokes);
            AddCase(std::string("List") + KindName(kind) + "Reopening" + n,
                    [=](benchmark::State& state) { Reopenings(state, count, kind); }, CaseOptions{0, 5});
        }
    }
    // What a filtered frame costs follows the rows shown and the length of
    // their names, not the filter's length: "e" shows 20 short names, "left"
    // 13 long ones, "XboxTypeS_Left" 6 long ones.
    for (const char* filter : {"e", "left", "XboxTypeS_Left"}) {
        AddCase("ListQuellorFilter/" + std::to_string(std::string(filter).size()),
                [=](benchmark::State& state) { SteadyFrames(state, 128, Kind::Quellor, true, filter); });
    }
}

}  // namespace bench
