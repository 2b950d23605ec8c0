// Every flow that crosses a GUI frame and a host tick, with 0, 1 and several
// frames drawn between each event and each tick, as the game draws them
// (about six frames to a tick). One table per flow.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "QuellorPage.h"
#include "Sandbox.h"

namespace {

const int kFramesBetween[] = {0, 1, 6};

// Quellor loaded, the settings page open and drawn, and frames drawn between
// the steps of a flow.
class PageSession {
public:
    // Lines run before the page is first drawn.
    explicit PageSession(int framesBetween, const std::vector<std::string>& beforeThePage = {})
        : sandbox_(testsupport::SandboxBuilder().WithGui().Build()), gui_(*sandbox_->gui), framesBetween_(framesBetween)
    {
        EXPECT_NE(sandbox_->module, nullptr) << sandbox_->loadError;
        Play(beforeThePage);
        Play({"openmenu settings"});
        gui_.Frames(2);
    }

    // A script line, then the frames between steps.
    void Play(const std::vector<std::string>& lines)
    {
        for (const std::string& line : lines) {
            std::string error;
            EXPECT_TRUE(sandbox_->Play({line}, &error)) << error;
            gui_.Frames(framesBetween_);
        }
    }
    // A click, then the frames between steps.
    void Click(ImVec2 at)
    {
        gui_.Click(at);
        gui_.Frames(framesBetween_);
    }
    void PickFromTheList(const char* filter)
    {
        gui_.Click(Page().KeyCombo());
        gui_.TypeText(filter);
        gui_.Frame();
        ImGuiWindow* list = gui_.Window("##Combo_00");
        ASSERT_NE(list, nullptr);
        Click(ImVec2(list->Pos.x + 30.0f, list->DC.CursorStartPos.y + ImGui::GetTextLineHeight() * 0.5f));
    }

    demo::QuellorPage Page() const { return demo::QuellorPage(gui_.Pass()); }
    host::Host& Host() { return *sandbox_->host; }
    testsupport::GuiPlayer& Gui() { return gui_; }
    std::string Value(const std::string& name) { return Host().console().Value(name); }
    // Which of keys toggle skipping now, as the player finds out by pressing
    // each: a toggle shows its toast.
    std::vector<std::string> KeysThatToggle(const std::vector<std::string>& keys)
    {
        std::vector<std::string> toggling;
        for (const std::string& key : keys) {
            const std::size_t before = Host().record().Toasts().size();
            Play({"key " + key});
            const auto& toasts = Host().record().Toasts();
            for (std::size_t i = before; i < toasts.size(); ++i)
                if (toasts[i].text.rfind("Auto Skipping is now", 0) == 0) toggling.push_back(key);
        }
        return toggling;
    }
    std::string Bind(const std::string& key) { return Host().console().BindOf(key); }
    bool WindowShown(const char* name)
    {
        ImGuiWindow* window = gui_.Window(name);
        return window && window->Active;
    }

private:
    std::unique_ptr<testsupport::Sandbox> sandbox_;
    testsupport::GuiPlayer& gui_;
    int framesBetween_;
};

struct CaptureCase {
    const char* name;
    std::vector<std::string> before;  // console lines before the capture
    std::string key;
    std::string bound;     // "skipKeybind" afterwards
    std::string unbound;   // a key whose bind is gone afterwards, if any
    std::string boundKey = "";  // the key bound to the toggle afterwards, where not the same text as bound
};

void PrintTo(const CaptureCase& c, std::ostream* out) { *out << c.name; }

const CaptureCase kCaptures[] = {
    {"F1AtPositionZero", {}, "F1", "F1", ""},
    {"F1WithGStored", {"skipKeybind G", "bind G togglequellor"}, "F1", "F1", "G"},
    {"AMiddleKey", {}, "M", "M", ""},
    {"TheKeyAlreadyBound", {"skipKeybind G", "bind G togglequellor"}, "G", "G", ""},
    {"AKeyOutsideTheList", {"skipKeybind G", "bind G togglequellor"}, "BackSpace", "G", ""},
    {"AKeyOutsideTheListWithAPaddedStoredValue", {"skipKeybind \"G \"", "bind G togglequellor"}, "BackSpace", "G ", "", "G"},
    {"AStoredKeyOutsideTheList", {"skipKeybind F13", "bind F13 togglequellor"}, "G", "G", "F13"},
    {"EscapeIsBoundLikeAnyKey", {}, "Escape", "Escape", ""},
    {"AMouseButton", {}, "LeftMouseButton", "LeftMouseButton", ""},
    {"AGamepadAxis", {}, "XboxTypeS_LeftX", "XboxTypeS_LeftX", ""},
};

class KeyCaptureWithFrames : public ::testing::TestWithParam<std::tuple<CaptureCase, int>> {};

TEST_P(KeyCaptureWithFrames, BindsTheKeyThatWasPressed)
{
    const auto& [capture, frames] = GetParam();
    const std::string boundKey = capture.boundKey.empty() ? capture.bound : capture.boundKey;
    PageSession session(frames);
    session.Play(capture.before);
    session.Click(session.Page().SetKeybindButton());
    session.Play({"tick"});
    EXPECT_TRUE(session.WindowShown("Set Keybind") || frames == 0) << "the capture window is up";
    session.Play({"key " + capture.key, "tick"});

    EXPECT_EQ(session.Value("skipKeybind"), capture.bound);
    EXPECT_EQ(session.Bind(boundKey), "togglequellor");
    if (!capture.unbound.empty()) {
        EXPECT_EQ(session.Bind(capture.unbound), "");
    }
    EXPECT_EQ(session.Host().hooks().Count(host::kKeyPressEvent), 0) << "the capture is over";
    EXPECT_TRUE(session.Host().SettingsMenuOpen());

    // The page shows the key that is bound: "Unbind" reaches it.
    session.Gui().Frame();
    session.Click(session.Page().UnbindButton());
    EXPECT_EQ(session.Value("skipKeybind"), capture.bound == "F13" ? "F13" : "0");
    EXPECT_EQ(session.Bind(boundKey), "");
}

INSTANTIATE_TEST_SUITE_P(Table, KeyCaptureWithFrames,
                         ::testing::Combine(::testing::ValuesIn(kCaptures), ::testing::ValuesIn(kFramesBetween)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(std::get<1>(info.param)) + "Frames";
                         });

// What the player does to the binding in the frames between a captured key
// and the tick that binds it comes later than the key, and wins.
enum class Act { Nothing, ClickUnbind, PickFromTheList, ConsoleLine };

struct ActCase {
    const char* name;
    std::vector<std::string> beforeThePage;  // console lines before the page is first drawn
    std::vector<std::string> afterThePage;   // and after it
    std::string key;                         // the key captured
    Act act;
    std::string actWith;                     // the list's filter (its first match is picked), or the console line
    std::string stored;                      // "skipKeybind" afterwards
    std::vector<std::string> toggling;       // of G, H, J and K, the keys that toggle skipping afterwards
};

void PrintTo(const ActCase& c, std::ostream* out) { *out << c.name; }

const std::vector<std::string> kGBound = {"skipKeybind G", "bind G togglequellor"};

const ActCase kActs[] = {
    {"NothingDone", kGBound, {}, "H", Act::Nothing, "", "H", {"H"}},
    {"UnbindClicked", kGBound, {}, "H", Act::ClickUnbind, "", "0", {}},
    {"UnbindClickedCapturingTheBoundKey", kGBound, {}, "G", Act::ClickUnbind, "", "0", {}},
    {"UnbindClickedOnAnF1Binding", {"skipKeybind F1", "bind F1 togglequellor"}, {}, "H", Act::ClickUnbind, "", "0", {}},
    // With nothing shown there is nothing to unbind: the click changes nothing, and the key is bound.
    {"UnbindClickedWithNothingBound", {}, {}, "H", Act::ClickUnbind, "", "H", {"H"}},
    {"AnotherKeyPickedFromTheList", kGBound, {}, "H", Act::PickFromTheList, "j", "J", {"J"}},
    // Stored but not shown (typed in after the page was drawn): picking it shows it, and that is the last word.
    {"TheStoredKeyPickedFromTheList", {}, kGBound, "H", Act::PickFromTheList, "g", "G", {"G"}},
    {"AValueTypedIntoTheConsole", kGBound, {}, "H", Act::ConsoleLine, "skipKeybind K", "K", {"G"}},
    {"UnbindClickedAfterAKeyOutsideTheList", kGBound, {}, "BackSpace", Act::ClickUnbind, "", "0", {}},
};

class ActBetweenKeyAndTick : public ::testing::TestWithParam<std::tuple<ActCase, int>> {};

TEST_P(ActBetweenKeyAndTick, ThePlayersLastActWins)
{
    const auto& [act, frames] = GetParam();
    PageSession session(frames, act.beforeThePage);
    session.Play(act.afterThePage);
    session.Click(session.Page().SetKeybindButton());
    session.Play({"tick", "key " + act.key});
    session.Gui().Frames(2);  // the page is back, drawn before the host's next tick
    switch (act.act) {
    case Act::Nothing: break;
    case Act::ClickUnbind: session.Click(session.Page().UnbindButton()); break;
    case Act::PickFromTheList: session.PickFromTheList(act.actWith.c_str()); break;
    case Act::ConsoleLine: session.Play({act.actWith}); break;
    }
    session.Play({"tick"});
    session.Gui().Frames(2);
    session.Play({"tick"});

    EXPECT_EQ(session.Value("skipKeybind"), act.stored);
    EXPECT_EQ(session.KeysThatToggle({"F1", "G", "H", "J", "K"}), act.toggling);
}

INSTANTIATE_TEST_SUITE_P(Table, ActBetweenKeyAndTick,
                         ::testing::Combine(::testing::ValuesIn(kActs), ::testing::ValuesIn(kFramesBetween)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(std::get<1>(info.param)) + "Frames";
                         });

class FlowsWithFrames : public ::testing::TestWithParam<int> {};

TEST_P(FlowsWithFrames, APickInTheListBindsAndStays)
{
    PageSession session(GetParam());
    session.PickFromTheList("h");
    session.Play({"tick"});
    EXPECT_EQ(session.Value("skipKeybind"), "H");
    EXPECT_EQ(session.Bind("H"), "togglequellor");
}

TEST_P(FlowsWithFrames, UnbindRemovesTheBoundKey)
{
    PageSession session(GetParam());
    session.PickFromTheList("k");
    session.Click(session.Page().UnbindButton());
    session.Play({"tick"});
    EXPECT_EQ(session.Value("skipKeybind"), "0");
    EXPECT_EQ(session.Bind("K"), "");
}

// The key stored when the page is first drawn is what it selects, and so
// what "Unbind" removes.
TEST_P(FlowsWithFrames, TheSelectionFollowsTheStoredKey)
{
    PageSession session(GetParam(), {"skipKeybind H", "bind H togglequellor"});
    session.Play({"tick"});
    session.Click(session.Page().UnbindButton());
    EXPECT_EQ(session.Value("skipKeybind"), "0");
    EXPECT_EQ(session.Bind("H"), "");
}

TEST_P(FlowsWithFrames, MenusOpenAndCloseAcrossFrames)
{
    PageSession session(GetParam());
    session.Play({"closemenu settings", "openmenu quellorbind", "tick"});
    session.Gui().Frame();
    EXPECT_FALSE(session.WindowShown(host::kSettingsWindowName));
    EXPECT_TRUE(session.WindowShown("Set Keybind"));
    session.Play({"closemenu quellorbind", "openmenu settings", "tick"});
    session.Gui().Frame();
    EXPECT_TRUE(session.WindowShown(host::kSettingsWindowName));
    EXPECT_FALSE(session.WindowShown("Set Keybind"));
}

// "wait" draws the frames itself: about six to a tick.
TEST_P(FlowsWithFrames, AWaitDrawsFramesBetweenTheTicks)
{
    PageSession session(GetParam());
    const int before = session.Gui().Context()->FrameCount;
    const double clock = session.Host().game().Clock();
    session.Play({"wait 1"});
    EXPECT_NEAR(session.Host().game().Clock() - clock, 1.0, 1e-6);
    EXPECT_GE(session.Gui().Context()->FrameCount - before, 59);
}

INSTANTIATE_TEST_SUITE_P(Table, FlowsWithFrames, ::testing::ValuesIn(kFramesBetween),
                         [](const auto& info) { return std::to_string(info.param) + "Frames"; });

}  // namespace
