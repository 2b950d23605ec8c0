// The searchable key combo on a headless Dear ImGui context of its own,
// driven with the mouse and keyboard through ImGuiIO across frames.

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#define IMGUI_DEFINE_MATH_OPERATORS
#include <imgui.h>
#include <imgui_internal.h>

#include "HeadlessImGui.h"
#include "OwnContextInput.h"
#include "KeyNames.h"
#include "SearchableKeyCombo.h"

namespace {

constexpr char kLabel[] = "##keybind combo";
constexpr char kPopup[] = "##Combo_00";

class ComboHarness : public ::testing::Test {
protected:
    void SetUp() override
    {
        context = host::CreateHeadlessContext(ImVec2(800.0f, 600.0f));
        items = quellor::BindableKeyNames();
        Frame();  // the window exists from here on
    }
    void TearDown() override { ImGui::DestroyContext(context); }

    // One frame with the combo as the window's first item at a known place.
    void Frame()
    {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(400.0f, 300.0f));
        ImGui::Begin("Test", nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove);
        if (beforeCombo) beforeCombo();
        if (itemWidth > 0.0f) ImGui::SetNextItemWidth(itemWidth);
        if (drawStockList && stockFilter != nullptr) {
            // The library's combo over the names that hold stockFilter, every
            // one submitted, each under its position in the whole list as
            // ours draws it.
            ImGui::SetNextWindowSizeConstraints(ImVec2(0.0f, 0.0f), ImVec2(FLT_MAX, TwentyRowsHigh()));
            chosen = false;
            if (ImGui::BeginCombo(kLabel, current >= 0 ? items[static_cast<std::size_t>(current)].c_str() : nullptr)) {
                for (std::size_t i = 0; i < items.size(); ++i) {
                    if (items[i].find(*stockFilter) == std::string::npos) continue;
                    ImGui::PushID(reinterpret_cast<void*>(static_cast<std::intptr_t>(i)));
                    const bool selected = static_cast<int>(i) == current;
                    if (ImGui::Selectable(items[i].c_str(), selected)) {
                        current = static_cast<int>(i);
                        chosen = true;
                    }
                    if (selected) ImGui::SetItemDefaultFocus();
                    ImGui::PopID();
                }
                ImGui::EndCombo();
            }
        } else if (drawStockList) {
            // The library's own combo over the same names: every row submitted.
            chosen = ImGui::Combo(
                kLabel, &current,
                [](void* data, int index, const char** text) {
                    *text = (*static_cast<const std::vector<std::string>*>(data))[static_cast<std::size_t>(index)].c_str();
                    return true;
                },
                &items, static_cast<int>(items.size()), 20);
        } else if (drawStockCombo) {
            if (ImGui::BeginCombo(kLabel, stockPreview.c_str())) ImGui::EndCombo();
            chosen = false;
        } else {
            chosen = SearchableKeyCombo(&current, items);
        }
        if (chosen) ++choices;
        ImGui::End();
        ImGui::Render();
        if (afterFrame) afterFrame();
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) Frame();
    }
    void Click(ImVec2 position) { testsupport::ClickAt(ImGui::GetIO(), position, [this] { Frame(); }); }
    void Type(const char* text) { testsupport::TypeText(ImGui::GetIO(), text, [this] { Frame(); }); }
    void Press(ImGuiKey key) { testsupport::PressKeyOnce(ImGui::GetIO(), key, [this] { Frame(); }); }

    ImGuiWindow* TestWindow() const { return ImGui::FindWindowByName("Test"); }
    ImGuiID ComboId() const { return TestWindow()->GetID(kLabel); }
    ImRect ComboFrame() const
    {
        const ImVec2 min = TestWindow()->Pos + ImGui::GetStyle().WindowPadding;
        const float width = itemWidth > 0.0f ? itemWidth : TestWindow()->ItemWidthDefault;
        return ImRect(min, min + ImVec2(width, ImGui::GetFrameHeight()));
    }
    // Opens the list and lets its popup settle in its place under the combo.
    void Open()
    {
        Click(ComboFrame().GetCenter());
        Frame();
    }
    // The same, as a player on the keyboard does it: navigation moved onto
    // the combo, then Space.
    void OpenWithKeyboard()
    {
        beforeCombo = [this] {
            ImGui::SetFocusID(ComboId(), TestWindow());
            context->NavDisableHighlight = false;
            context->NavDisableMouseHover = true;
        };
        Frame();
        beforeCombo = nullptr;
        Frame();
        Press(ImGuiKey_Space);
        Frame();
    }
    bool IsOpen() const
    {
        const ImGuiContext& g = *context;
        return g.OpenPopupStack.Size > 0 && g.OpenPopupStack[0].PopupId == ComboId();
    }
    ImGuiWindow* Popup() const { return ImGui::FindWindowByName(kPopup); }
    float RowHeight() const { return ImGui::GetTextLineHeight() + ImGui::GetStyle().ItemSpacing.y; }
    static float TwentyRowsHigh()
    {
        const ImGuiStyle& style = ImGui::GetStyle();
        return (ImGui::GetFontSize() + style.ItemSpacing.y) * 20 - style.ItemSpacing.y + style.WindowPadding.y * 2;
    }
    // How many rows the list drew on the last frame.
    int Rows() const
    {
        ImGuiWindow* popup = Popup();
        const float used = popup->DC.CursorMaxPos.y - popup->DC.CursorStartPos.y + ImGui::GetStyle().ItemSpacing.y;
        return static_cast<int>(std::lround(used / RowHeight()));
    }
    ImVec2 Row(int row) const
    {
        ImGuiWindow* popup = Popup();
        return ImVec2(popup->Pos.x + 30.0f, popup->DC.CursorStartPos.y + row * RowHeight() + ImGui::GetTextLineHeight() * 0.5f);
    }
    std::string FilterText() const
    {
        const ImGuiInputTextState& state = context->InputTextState;
        return state.ID == ComboId() ? std::string(state.TextA.Data ? state.TextA.Data : "") : std::string("(inactive)");
    }
    // The window's draw list as bytes, to compare two renderings.
    std::vector<unsigned char> DrawnBytes() const
    {
        const ImDrawList* list = TestWindow()->DrawList;
        std::vector<unsigned char> bytes(reinterpret_cast<const unsigned char*>(list->VtxBuffer.Data),
                                         reinterpret_cast<const unsigned char*>(list->VtxBuffer.Data + list->VtxBuffer.Size));
        bytes.insert(bytes.end(), reinterpret_cast<const unsigned char*>(list->IdxBuffer.Data),
                     reinterpret_cast<const unsigned char*>(list->IdxBuffer.Data + list->IdxBuffer.Size));
        return bytes;
    }

    ImGuiContext* context = nullptr;
    std::vector<std::string> items;
    int current = 0;
    bool chosen = false;
    int choices = 0;
    bool drawStockCombo = false;
    bool drawStockList = false;
    float itemWidth = 0.0f;
    std::string stockPreview;
    const std::string* stockFilter = nullptr;  // with drawStockList: the whole list of these matches
    std::function<void()> beforeCombo;
    std::function<void()> afterFrame;  // after each frame, with the frame done
};

TEST_F(ComboHarness, ClosedItLooksExactlyLikeTheLibrarysCombo)
{
    struct Closed {
        int position;
        std::vector<std::string> items;
        const char* preview;
        int positionAfter;
    };
    const Closed cases[] = {
        {18, quellor::BindableKeyNames(), "G", 18},
        {-1, quellor::BindableKeyNames(), "Key List", -1},
        {128, quellor::BindableKeyNames(), "F1", 0},
        {500, quellor::BindableKeyNames(), "F1", 0},
        {0, {}, "Key List", 0},
        {3, {}, "Key List", 0},
    };
    // Hovered by the mouse, and with the keyboard's cursor on it (the
    // navigation highlight around the frame).
    for (const bool navigated : {false, true}) {
        beforeCombo = [this, navigated] {
            if (!navigated) return;
            context->NavId = ComboId();
            context->NavDisableHighlight = false;
        };
        for (const bool hovered : {false, true}) {
            for (const Closed& c : cases) {
                SCOPED_TRACE(std::string(c.preview) + " from position " + std::to_string(c.position) +
                             (navigated ? ", with the keyboard's cursor on it" : ""));
                ImGui::GetIO().MousePos = hovered ? ComboFrame().GetCenter() : ImVec2(700.0f, 500.0f);
                items = c.items;
                current = c.position;
                drawStockCombo = false;
                Frame();
                Frame();
                EXPECT_EQ(current, c.positionAfter) << "set before anything is drawn, even while closed";
                EXPECT_FALSE(chosen);
                const std::vector<unsigned char> ours = DrawnBytes();
                drawStockCombo = true;
                stockPreview = c.preview;
                Frame();
                Frame();
                const std::vector<unsigned char> stock = DrawnBytes();
                EXPECT_EQ(ours.size(), stock.size());
                for (std::size_t i = 0; i < std::min(ours.size(), stock.size()); ++i) {
                    if (ours[i] != stock[i]) {
                        ADD_FAILURE() << "first difference at byte " << i << " (vertex " << i / sizeof(ImDrawVert) << ")";
                        break;
                    }
                }
            }
        }
    }
    beforeCombo = nullptr;
}

TEST_F(ComboHarness, AClickOpensTheListWithAnEmptyActiveFilterOnTheSameFrame)
{
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ComboFrame().GetCenter();
    Frame();
    io.MouseDown[0] = true;
    Frame();
    io.MouseDown[0] = false;
    Frame();  // the release: the list opens on this very frame
    EXPECT_TRUE(IsOpen());
    ASSERT_NE(Popup(), nullptr);
    EXPECT_TRUE(Popup()->Active);
    EXPECT_EQ(FilterText(), "");
    EXPECT_EQ(Rows(), 128);
    EXPECT_EQ(context->ActiveId, 0u) << "other widgets see the active item unchanged";
}

TEST_F(ComboHarness, KeyboardActivationOpensItToo)
{
    OpenWithKeyboard();
    ASSERT_TRUE(IsOpen());
    EXPECT_EQ(FilterText(), "");
    Type("f1");
    EXPECT_EQ(Rows(), 4);
}

TEST_F(ComboHarness, TypingFiltersOnTheSameFrameIgnoringCase)
{
    struct Filter {
        const char* typed;
        std::vector<int> positions;  // what the rows choose, in order
    };
    const std::vector<int> left = {56, 62, 67, 68, 72, 98, 106, 109, 118, 120, 122, 124, 125};
    const Filter filters[] = {
        {"f1", {0, 9, 10, 11}},
        {"left", left},
        {"LEFT", left},
        {"lEfT", left},
        {"mouse", {98, 99, 100, 101, 102, 103, 104, 105}},
    };
    for (const Filter& filter : filters) {
        for (std::size_t row = 0; row < filter.positions.size(); ++row) {
            SCOPED_TRACE(std::string(filter.typed) + ", row " + std::to_string(row));
            current = 18;
            Open();
            Type(filter.typed);
            ASSERT_EQ(FilterText(), filter.typed);
            ASSERT_EQ(Rows(), static_cast<int>(filter.positions.size()));
            const int before = choices;
            Frame();  // the list shrinks and scrolls back to its top
            Click(Row(static_cast<int>(row)));
            EXPECT_EQ(choices, before + 1) << "true once";
            EXPECT_EQ(current, filter.positions[row]);
            EXPECT_FALSE(IsOpen());
        }
    }
    EXPECT_EQ(items[56], "LeftBracket");
    EXPECT_EQ(items[125], "XboxTypeS_LeftY");
}

TEST_F(ComboHarness, NoMatchShowsOnlyADisabledEntry)
{
    current = 5;
    Open();
    Type("zz");
    EXPECT_EQ(Rows(), 1);
    Frame();
    Click(Row(0));
    EXPECT_EQ(choices, 0);
    EXPECT_EQ(current, 5);
    EXPECT_TRUE(IsOpen());
}

TEST_F(ComboHarness, AnEmptyListShowsTheDisabledEntryAndChoosesNothing)
{
    items.clear();
    current = -1;
    Frame();
    EXPECT_EQ(current, -1);
    Open();
    EXPECT_TRUE(IsOpen());
    EXPECT_EQ(Rows(), 1);
    Click(Row(0));
    EXPECT_EQ(choices, 0);
}

TEST_F(ComboHarness, TheFilterHoldsAtMost63Characters)
{
    Open();
    Type(std::string(70, 'x').c_str());
    EXPECT_EQ(FilterText(), std::string(63, 'x'));
    EXPECT_EQ(Rows(), 1);
}

TEST_F(ComboHarness, ReopeningStartsUnfiltered)
{
    Open();
    Type("f1");
    EXPECT_EQ(Rows(), 4);
    Click(ImVec2(700.0f, 550.0f));  // outside: the library closes the popup
    EXPECT_FALSE(IsOpen());
    Open();
    EXPECT_EQ(FilterText(), "");
    EXPECT_EQ(Rows(), 128);
}

TEST_F(ComboHarness, ChoosingTheSelectedEntryReportsItAgain)
{
    current = 18;
    Open();
    Type("g");
    Frame();
    Click(Row(0));  // "G" is the first entry holding a g
    EXPECT_EQ(choices, 1);
    EXPECT_EQ(current, 18);
}

TEST_F(ComboHarness, EntriesWithTheSameTextAreToldApart)
{
    items = {"Same", "Same", "Other"};
    current = -1;
    Open();
    Click(Row(1));
    EXPECT_EQ(current, 1);
}

TEST_F(ComboHarness, TheSelectedEntryGetsTheDefaultFocus)
{
    // Where the list was opened with the mouse, 1.86 puts the navigation
    // cursor on the default focus at once (drawn once a key is used), while
    // 1.76 leaves it unset: it takes the default focus only when keyboard
    // navigation is in use. Only these two releases are built against.
    constexpr bool kMouseOpeningSetsTheCursor = IMGUI_VERSION_NUM >= 18600;
    struct Opening {
        int position;
        bool byKeyboard;
    };
    const Opening openings[] = {{18, false}, {100, false}, {127, false}, {18, true}, {100, true}};
    for (const Opening& opening : openings) {
        SCOPED_TRACE(std::string(opening.byKeyboard ? "keyboard" : "mouse") + ", position " + std::to_string(opening.position));
        current = opening.position;
        if (opening.byKeyboard) OpenWithKeyboard(); else Open();
        ImGuiWindow* popup = Popup();
        ASSERT_TRUE(IsOpen());
        const float top = Row(opening.position).y - ImGui::GetTextLineHeight() * 0.5f;
        EXPECT_GE(top, popup->InnerRect.Min.y) << "the list opens scrolled to the selected entry";
        EXPECT_LE(top + ImGui::GetTextLineHeight(), popup->InnerRect.Max.y);
        const void* position = reinterpret_cast<void*>(static_cast<std::intptr_t>(opening.position));
        const ImGuiID entry = ImHashStr(items[opening.position].c_str(), 0, ImHashData(&position, sizeof position, popup->ID));
        EXPECT_EQ(context->NavId, opening.byKeyboard || kMouseOpeningSetsTheCursor ? entry : 0u);
        Click(ImVec2(700.0f, 550.0f));  // outside: closed for the next opening
        ASSERT_FALSE(IsOpen());
    }
}

TEST_F(ComboHarness, TheListIsAtMostTwentyRowsHighAndAtLeastAsWideAsTheCombo)
{
    Open();
    Frames(3);
    const ImGuiStyle& style = ImGui::GetStyle();
    const float twentyRows = (ImGui::GetFontSize() + style.ItemSpacing.y) * 20 - style.ItemSpacing.y + style.WindowPadding.y * 2;
    EXPECT_LE(Popup()->Size.y, twentyRows + 0.5f);
    EXPECT_GE(Popup()->Size.y, twentyRows - 0.5f) << "128 entries fill the twenty rows and scroll";
    EXPECT_GE(Popup()->Size.x, ComboFrame().GetWidth());
    EXPECT_GT(Popup()->ScrollMax.y, 0.0f);
}

// What the list looks like and where navigation goes, at one scroll position:
// to compare ours with the library's combo.
struct ListState {
    float width = 0.0f;
    ImVec2 content;
    float scroll = 0.0f;
    int navigation = -1;  // the position of the entry holding the navigation cursor
};

class AgainstTheLibrarysCombo : public ComboHarness {
protected:
    // Opens the list with the keyboard, types filter, scrolls it with the
    // wheel by wheel notches (the pointer over the popup's top padding, on no row), and then
    // presses keys; the state after each step.
    std::vector<ListState> Run(bool stock, const char* filter, float wheel, const std::vector<ImGuiKey>& keys)
    {
        std::vector<Narrowing> narrowings;
        if (filter[0] != 0) narrowings.push_back({filter, 0.0f});
        return Run(stock, {}, narrowings, wheel, keys);
    }
    // A filter the list is given, and the wheel notches it is then scrolled by.
    struct Narrowing {
        std::string filter;
        float wheel;
    };
    // The same, with the cursor first moved by moves, and the list then
    // given each filter in turn: ours has it typed into its field (the text
    // before it taken back as far as needed), the library's combo shows
    // every name that holds it (no letters in them: no case to fold), its
    // rows under the same ids as ours from the opening on.
    std::vector<ListState> Run(bool stock, const std::vector<ImGuiKey>& moves, const std::vector<Narrowing>& narrowings,
                               float wheel, const std::vector<ImGuiKey>& keys)
    {
        drawStockList = stock;
        const std::string everyName;
        if (stock && !narrowings.empty()) stockFilter = &everyName;
        OpenWithKeyboard();
        for (const ImGuiKey key : moves) {
            Press(key);
            Frames(2);
        }
        std::string typed;
        for (const Narrowing& narrowing : narrowings) {
            const std::string& filter = narrowing.filter;
            if (stock) {
                stockFilter = &filter;
                Frame();
            } else {
                while (filter.compare(0, typed.size(), typed) != 0) {
                    Press(ImGuiKey_Backspace);
                    typed.pop_back();
                }
                if (filter.size() > typed.size()) Type(filter.substr(typed.size()).c_str());
                typed = filter;
            }
            if (narrowing.wheel != 0.0f) {
                Frames(2);
                Scroll(narrowing.wheel);
            }
        }
        Frames(2);
        std::vector<ListState> states;
        states.push_back(State());
        Scroll(wheel);
        states.push_back(State());
        for (const ImGuiKey key : keys) {
            Press(key);
            Frames(2);
            states.push_back(State());
        }
        Click(ImVec2(700.0f, 550.0f));  // outside: closed
        EXPECT_FALSE(IsOpen());
        drawStockList = false;
        stockFilter = nullptr;
        return states;
    }
    void Scroll(float wheel)
    {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = ImVec2(Popup()->Pos.x + Popup()->Size.x * 0.5f, Popup()->Pos.y + 2.0f);
        Frame();
        io.MouseWheel = wheel;
        Frame();
        io.MouseWheel = 0.0f;
        Frames(2);
    }
    ListState State() const
    {
        ImGuiWindow* popup = Popup();
        return {popup->Size.x, popup->ContentSize, popup->Scroll.y, NavigationPosition()};
    }
    // The position of the entry holding the navigation cursor, -1 for none
    // (-2 for a cursor on no entry): an entry's id is its text under its
    // position, pushed as a pointer (ours, and the library's combo in some
    // releases) or as a number (in others).
    int NavigationPosition() const
    {
        if (context->NavId == 0) return -1;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const void* position = reinterpret_cast<void*>(static_cast<std::intptr_t>(i));
            const int number = static_cast<int>(i);
            const ImGuiID underPointer = ImHashData(&position, sizeof position, Popup()->ID);
            const ImGuiID underNumber = ImHashData(&number, sizeof number, Popup()->ID);
            for (const ImGuiID scope : {underPointer, underNumber})
                if (ImHashStr(items[i].c_str(), 0, scope) == context->NavId) return number;
        }
        return -2;
    }
};

TEST_F(AgainstTheLibrarysCombo, WidthHeightAndNavigationAreTheLibrarys)
{
    // Some long names among short ones, so that the width changes with the
    // rows in view where it follows them; a narrow combo and a wide one.
    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i)
        names.push_back(i % 50 == 7 ? "AVeryLongKeyNameIndeed" + std::to_string(i) : "K" + std::to_string(i));
    struct Case {
        const char* what;
        std::vector<std::string> items;
        int selected;
        float width;
        float wheel;
    };
    const Case cases[] = {
        {"key names, G selected, narrow, to the bottom", quellor::BindableKeyNames(), 18, 40.0f, -40.0f},
        {"key names, G selected, wide, a little down", quellor::BindableKeyNames(), 18, 0.0f, -2.0f},
        {"key names, last selected, up to the top", quellor::BindableKeyNames(), 127, 40.0f, 40.0f},
        {"mixed names, nothing selected, down", names, -1, 40.0f, -10.0f},
        {"mixed names, 100 selected, down", names, 100, 40.0f, -5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        items = c.items;
        itemWidth = c.width;
        const std::vector<ImGuiKey> keys = {ImGuiKey_DownArrow, ImGuiKey_DownArrow, ImGuiKey_UpArrow};
        current = c.selected;
        const std::vector<ListState> library = Run(true, "", c.wheel, keys);
        current = c.selected;
        const std::vector<ListState> ours = Run(false, "", c.wheel, keys);
        ASSERT_EQ(library.size(), ours.size());
        for (std::size_t step = 0; step < library.size(); ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            EXPECT_EQ(ours[step].width, library[step].width) << "as wide as the widest entry, wherever it is scrolled";
            EXPECT_EQ(ours[step].content.x, library[step].content.x);
            EXPECT_EQ(ours[step].content.y, library[step].content.y) << "as tall as every row";
            EXPECT_EQ(ours[step].scroll, library[step].scroll);
            EXPECT_EQ(ours[step].navigation, library[step].navigation) << "the keys move from the same entry";
        }
        EXPECT_NE(library[1].scroll, library[0].scroll) << "the wheel scrolled the list";
    }
}

TEST_F(AgainstTheLibrarysCombo, FilteredItIsTheLibrarysComboOfTheMatches)
{
    // Filtered, the list is the library's combo over the matching names alone.
    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i)
        names.push_back(i % 50 == 7 ? "AVeryLongKeyNameIndeed" + std::to_string(i) : "K" + std::to_string(i));
    std::vector<std::string> matches;
    for (const std::string& name : names)
        if (name.find('7') != std::string::npos) matches.push_back(name);
    ASSERT_GT(matches.size(), 30u) << "more than the twenty rows in view";
    itemWidth = 40.0f;
    for (const float wheel : {-1.0f, -40.0f}) {
        SCOPED_TRACE("wheel " + std::to_string(wheel));
        items = matches;
        current = -1;
        const std::vector<ListState> library = Run(true, "", wheel, {});
        items = names;
        current = -1;
        const std::vector<ListState> ours = Run(false, "7", wheel, {});
        for (std::size_t step = 0; step < library.size(); ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            EXPECT_EQ(ours[step].width, library[step].width);
            EXPECT_EQ(ours[step].content.y, library[step].content.y);
            EXPECT_EQ(ours[step].scroll, library[step].scroll);
        }
    }
}

TEST_F(AgainstTheLibrarysCombo, NavigationGoesOnFromTheCursorsEntryWhileTheFilterHidesAndShowsIt)
{
    // The entry holding the keyboard cursor stops matching: the cursor keeps
    // its place, and the keys move from there, wherever the list is
    // scrolled; and where a filter shows the entry again, they move from
    // where it is then, wherever it was scrolled meanwhile. So it is in the
    // library's combo over every match.
    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i) names.push_back("K" + std::to_string(i));
    struct Case {
        const char* what;
        int selected;                    // where the cursor is when the list opens
        std::vector<ImGuiKey> moves;     // then moves it
        std::vector<Narrowing> narrowings;
        float wheel;
    };
    const std::vector<ImGuiKey> none;
    const std::vector<ImGuiKey> down = {ImGuiKey_DownArrow};
    const Case cases[] = {
        {"hidden near the top, scrolled to the bottom", 10, none, {{"7", 0.0f}}, -40.0f},
        {"hidden near the top, scrolled a little", 3, none, {{"7", 0.0f}}, -2.0f},
        {"hidden in the middle, scrolled to the bottom", 25, none, {{"7", 0.0f}}, -40.0f},
        {"hidden, not scrolled", 10, none, {{"7", 0.0f}}, 0.0f},
        {"hidden below the last match, scrolled up", 190, none, {{"7", 0.0f}}, 40.0f},
        {"not selected, hidden, shown again", 149, down, {{"5", 0.0f}, {"57", 0.0f}, {"", 0.0f}}, -3.0f},
        {"not selected, hidden and scrolled, shown again", 149, down, {{"7", -40.0f}, {"", 0.0f}}, 0.0f},
        {"not selected, hidden and scrolled, shown again, scrolled", 149, down, {{"7", -1.0f}, {"", 0.0f}}, 2.0f},
    };
    itemWidth = 40.0f;
    const std::vector<ImGuiKey> keys = {ImGuiKey_DownArrow, ImGuiKey_DownArrow, ImGuiKey_UpArrow};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        items = names;
        current = c.selected;
        const std::vector<ListState> library = Run(true, c.moves, c.narrowings, c.wheel, keys);
        items = names;
        current = c.selected;
        const std::vector<ListState> ours = Run(false, c.moves, c.narrowings, c.wheel, keys);
        ASSERT_EQ(library.size(), ours.size());
        for (std::size_t step = 0; step < library.size(); ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            EXPECT_EQ(ours[step].content.y, library[step].content.y);
            EXPECT_EQ(ours[step].scroll, library[step].scroll);
            EXPECT_EQ(ours[step].navigation, library[step].navigation) << "the keys move from the same place";
        }
    }
}

TEST_F(AgainstTheLibrarysCombo, AListOpenInAnotherContextChangesNothing)
{
    // Another context, drawn after each frame of this one, with its own list
    // open and filtered and its cursor on an entry of its own; destroyed
    // with its list open, as the host may do at any time.
    ImGuiContext* other = host::CreateHeadlessContext(ImVec2(800.0f, 600.0f));
    std::vector<std::string> otherItems = quellor::BindableKeyNames();
    int otherCurrent = 5;
    const auto otherFrame = [&] {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(400.0f, 300.0f));
        ImGui::Begin("Other", nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove);
        SearchableKeyCombo(&otherCurrent, otherItems);
        ImGui::End();
        ImGui::Render();
    };
    otherFrame();
    const ImVec2 otherCombo = ImGui::GetStyle().WindowPadding + ImVec2(20.0f, ImGui::GetFrameHeight() * 0.5f);
    testsupport::ClickAt(ImGui::GetIO(), otherCombo, otherFrame);
    testsupport::TypeText(ImGui::GetIO(), "f", otherFrame);
    otherFrame();
    ASSERT_EQ(other->OpenPopupStack.Size, 1);
    ImGui::SetCurrentContext(context);
    afterFrame = [&] {
        ImGui::SetCurrentContext(other);
        otherFrame();
        ImGui::SetCurrentContext(context);
    };

    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i) names.push_back("K" + std::to_string(i));
    itemWidth = 40.0f;
    const std::vector<ImGuiKey> keys = {ImGuiKey_DownArrow, ImGuiKey_DownArrow, ImGuiKey_UpArrow};
    for (const float wheel : {-40.0f, -5.0f}) {
        SCOPED_TRACE("wheel " + std::to_string(wheel));
        items = names;
        current = 100;
        const std::vector<ListState> library = Run(true, "", wheel, keys);
        items = names;
        current = 100;
        const std::vector<ListState> ours = Run(false, "", wheel, keys);
        ASSERT_EQ(library.size(), ours.size());
        for (std::size_t step = 0; step < library.size(); ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            EXPECT_EQ(ours[step].scroll, library[step].scroll);
            EXPECT_EQ(ours[step].navigation, library[step].navigation) << "the keys move from this list's cursor";
        }
    }
    afterFrame = nullptr;
    EXPECT_EQ(other->OpenPopupStack.Size, 1) << "still open";
    ImGui::DestroyContext(other);
    ImGui::SetCurrentContext(context);
}

TEST_F(AgainstTheLibrarysCombo, PageUpFromTheLastEntryScrolledOutOfViewMovesAPage)
{
    // The cursor on the last entry, the list then scrolled up by the wheel
    // so that the entry is out of view: PageUp moves a page from it.
    struct Case {
        const char* what;
        std::vector<ImGuiKey> moves;
        float wheel;
    };
    const Case cases[] = {
        {"End, then a few notches up", {ImGuiKey_End}, 3.0f},
        {"End, then far up", {ImGuiKey_End}, 40.0f},
        {"opened on it, then a few notches up", {}, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        current = 127;
        const std::vector<ListState> library = Run(true, c.moves, {}, c.wheel, {ImGuiKey_PageUp, ImGuiKey_PageUp});
        current = 127;
        const std::vector<ListState> ours = Run(false, c.moves, {}, c.wheel, {ImGuiKey_PageUp, ImGuiKey_PageUp});
        ASSERT_EQ(library.size(), ours.size());
        EXPECT_EQ(library[0].navigation, 127);
        EXPECT_LT(library[2].navigation, 126) << "a page, not one entry";
        for (std::size_t step = 0; step < library.size(); ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            EXPECT_EQ(ours[step].scroll, library[step].scroll);
            EXPECT_EQ(ours[step].navigation, library[step].navigation);
        }
    }
}

TEST_F(AgainstTheLibrarysCombo, ReopenedByTheMouseTheKeysMoveAsInTheLibrarysCombo)
{
    // Opened with the keys on a selected entry far down, moved or not,
    // scrolled by the wheel, closed by a click outside, opened again with
    // the mouse, a filter typed or not: Down goes where it goes in the
    // library's combo over the same rows (on the game host's release, from
    // the top of the list).
    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i) names.push_back("K" + std::to_string(i));
    struct Case {
        const char* what;
        int selected;
        std::vector<ImGuiKey> moves;
        float wheel;
    };
    const Case cases[] = {
        {"selected near the end, scrolled up a little", 190, {}, 3.0f},
        {"selected in the middle, moved to the end, scrolled down", 150, {ImGuiKey_End}, -3.0f},
        {"nothing selected, moved down, scrolled to the bottom", -1, {ImGuiKey_DownArrow, ImGuiKey_DownArrow}, -40.0f},
    };
    itemWidth = 40.0f;
    const auto run = [this, &names](const Case& c, bool stock, const std::string& filter) {
        items = names;
        current = c.selected;
        drawStockList = stock;
        const std::string everyName;
        if (stock) stockFilter = &everyName;
        OpenWithKeyboard();
        for (const ImGuiKey key : c.moves) {
            Press(key);
            Frames(2);
        }
        Scroll(c.wheel);
        Click(ImVec2(700.0f, 550.0f));  // outside: closed
        EXPECT_FALSE(IsOpen());
        Frames(2);
        Open();
        if (stock) {
            stockFilter = &filter;
            Frame();
        } else if (!filter.empty()) {
            Type(filter.c_str());
        }
        Frames(2);
        std::vector<ListState> states{State()};
        for (int i = 0; i < 2; ++i) {
            Press(ImGuiKey_DownArrow);
            Frames(2);
            states.push_back(State());
        }
        Click(ImVec2(700.0f, 550.0f));
        EXPECT_FALSE(IsOpen());
        drawStockList = false;
        stockFilter = nullptr;
        return states;
    };
    for (const Case& c : cases) {
        for (const std::string filter : {"", "8"}) {
            SCOPED_TRACE(std::string(c.what) + ", filter \"" + filter + "\"");
            const std::vector<ListState> library = run(c, true, filter);
            const std::vector<ListState> ours = run(c, false, filter);
            ASSERT_EQ(library.size(), ours.size());
            for (std::size_t step = 0; step < library.size(); ++step) {
                SCOPED_TRACE("step " + std::to_string(step));
                EXPECT_EQ(ours[step].scroll, library[step].scroll);
                EXPECT_EQ(ours[step].navigation, library[step].navigation);
            }
        }
    }
}

TEST_F(AgainstTheLibrarysCombo, AFilterEditedWithinAFrameShowsItsOwnMatches)
{
    // "a###" edited to "###" in one keystroke (the first letter deleted):
    // the list shows every entry holding the new text, as the library's
    // combo over those entries does. A filter is text, not an id: the
    // library's id hash starts again at "###".
    const std::vector<std::string> names = {"Xa###1", "Y###2", "Z3", "a4"};
    struct Step {
        std::string filter;
        int rows;
    };
    const Step steps[] = {{"a###", 1}, {"###", 2}, {"a", 2}};
    items = names;
    current = -1;
    Open();
    Type("a###");
    Frames(2);
    std::vector<int> ours{Rows()};
    Press(ImGuiKey_Home);
    Press(ImGuiKey_Delete);
    Frames(2);
    EXPECT_EQ(FilterText(), "###");
    ours.push_back(Rows());
    for (int i = 0; i < 3; ++i) Press(ImGuiKey_Delete);
    Type("a");
    Frames(2);
    EXPECT_EQ(FilterText(), "a");
    ours.push_back(Rows());
    Click(ImVec2(700.0f, 550.0f));
    ASSERT_FALSE(IsOpen());

    drawStockList = true;
    std::string filter;
    stockFilter = &filter;
    Open();
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(steps[i].filter);
        filter = steps[i].filter;
        Frames(2);
        EXPECT_EQ(Rows(), steps[i].rows);
        EXPECT_EQ(ours[i], Rows());
    }
    drawStockList = false;
    stockFilter = nullptr;
}

}  // namespace
