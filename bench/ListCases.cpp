// The key list alone, on a Dear ImGui context of its own with no host, at
// the game's 128 names: Quellor's searchable list and the library's own
// combo with a stock filter (StockKeyList.h), each driven the same way, by
// input given to the library as a player gives it: the first opening, on a
// new context, and a keystroke in the open list's filter.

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

enum class Kind { Quellor, Library };

const char* KindName(Kind kind) { return kind == Kind::Quellor ? "Quellor" : "Library"; }

class ListOnItsOwn {
public:
    explicit ListOnItsOwn(Kind kind) : kind_(kind)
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
        if (kind_ == Kind::Quellor) SearchableKeyCombo(&current_, names_);
        else StockKeyList("##keybind combo", &current_, names_, stock_);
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
    void MoveAway() { context_->IO.MousePos = ImVec2(-100.0f, -100.0f); }
    bool Shown() const { return ListShown(context_); }
    std::vector<std::string> Rows() const { return DrawnRows(context_, names_); }

private:
    const std::vector<std::string> names_ = quellor::BindableKeyNames();
    Kind kind_;
    int current_ = -1;
    StockKeyListState stock_;
    ImGuiContext* context_ = nullptr;
};

// The first opening: on a new context, the click on the combo (three frames: the pointer moving onto it, the
// button going down, the frame the list appears on, and up) and the frame
// after it.
void FirstOpenings(benchmark::State& state, Kind kind)
{
    std::unique_ptr<ListOnItsOwn> list;
    {
        Measured measured(state);
        for (auto _ : state) {
            {
                Measured::Paused paused(measured);
                list.reset();
                list = std::make_unique<ListOnItsOwn>(kind);
            }
            list->Click(list->ComboCentre());
            list->Frame();
        }
    }
    RecordRows(list->Rows());
    if (!list->Shown()) state.SkipWithError("the list did not open");
}

// One keystroke in the open list's empty filter, "e", and the frame that
// shows it; between two keystrokes it is erased again, unmeasured.
void Keystrokes(benchmark::State& state, Kind kind)
{
    ListOnItsOwn list(kind);
    list.Open("");
    bool first = true;
    {
        Measured measured(state);
        for (auto _ : state) {
            if (!first) {
                Measured::Paused paused(measured);
                list.Erase();
            }
            first = false;
            list.Type("e");
        }
    }
    RecordRows(list.Rows());
    if (!list.Shown()) state.SkipWithError("the list was not open");
}

}  // namespace

void RegisterListCases()
{
    // A case whose every iteration has a new context: a fixed count.
    const CaseOptions newContextEach{100, 5};
    const CaseOptions keystrokes{200, 10};
    for (const Kind kind : {Kind::Quellor, Kind::Library}) {
        AddCase(std::string("List") + KindName(kind) + "FirstOpening/128",
                [=](benchmark::State& state) { FirstOpenings(state, kind); }, newContextEach);
        AddCase(std::string("List") + KindName(kind) + "Keystroke/128",
                [=](benchmark::State& state) { Keystrokes(state, kind); }, keystrokes);
    }
}

}  // namespace bench
