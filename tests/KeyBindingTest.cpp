// Binding the toggle command to a key by capturing the next key pressed.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <memory>

#include <imgui.h>
#include <imgui_internal.h>

#include "QuellorPage.h"
#include "HostFixture.h"

namespace {

using host::RecordKind;

const std::string kKeyPressHook = "Function TAGame.GameViewportClient_TA.HandleKeyPress";

class KeyCapture : public testsupport::QuellorHostTest {
protected:
    void SetUp() override
    {
        builder.WithGui();
        QuellorHostTest::SetUp();
        Play({"openmenu settings"});
        gui->Frame();
    }

    // Presses "Set Keybind" and lets the host run what the button handed it.
    void StartCapture()
    {
        gui->Click(Page().SetKeybindButton());
        Play({"tick"});
        gui->Frame();
    }
    // Presses key during a capture and lets the host run the deferred bind.
    void Capture(const std::string& key)
    {
        StartCapture();
        Play({"key " + key, "tick"});
        gui->Frame();
    }
    bool CaptureWindowOpen() const { return module->windowOpen; }

    demo::QuellorPage Page() const { return demo::QuellorPage(gui->Pass()); }
};

TEST_F(KeyCapture, CapturingGBindsTheToggleToG)
{
    gui->Click(Page().SetKeybindButton());
    EXPECT_TRUE(host->SettingsMenuOpen()) << "the button only hands the capture to the host";
    EXPECT_TRUE(ModuleCommands().empty());
    EXPECT_EQ(host->deferred().Pending(), 1);

    Play({"tick"});
    EXPECT_EQ(ModuleCommands(), std::vector<std::string>{"closemenu settings; openmenu quellorbind"});
    EXPECT_FALSE(host->SettingsMenuOpen());
    EXPECT_TRUE(CaptureWindowOpen());
    EXPECT_EQ(host->hooks().Count(kKeyPressHook), 1);
    gui->Frame();
    ASSERT_NE(gui->Window("Set Keybind"), nullptr);
    EXPECT_TRUE(gui->Window("Set Keybind")->Active);

    ClearRecord();
    Play({"key G"});
    EXPECT_EQ(ModuleCommands(), std::vector<std::string>{"closemenu quellorbind; openmenu settings"});
    EXPECT_TRUE(host->SettingsMenuOpen());
    EXPECT_FALSE(CaptureWindowOpen());
    EXPECT_EQ(host->hooks().Count(kKeyPressHook), 0);
    EXPECT_TRUE(ToastTexts().empty()) << "the bind waits for the host's next tick";

    Play({"tick"});
    EXPECT_EQ(ModuleCommands(),
              (std::vector<std::string>{"closemenu quellorbind; openmenu settings", "bind G togglequellor"}));
    EXPECT_EQ(Value("skipKeybind"), "G");
    EXPECT_EQ(ToastTexts(), std::vector<std::string>{"togglequellor bound to G!"});
    EXPECT_FLOAT_EQ(host->record().Toasts().back().duration, 5.0f);

    // The key now toggles skipping; the selection is G (position 18).
    ClearRecord();
    Play({"key G"});
    EXPECT_EQ(ToastTexts(), std::vector<std::string>{"Auto Skipping is now disabled!"});
    gui->Frame();
    ClearRecord();
    gui->Click(Page().UnbindButton());
    EXPECT_EQ(ModuleCommands(), std::vector<std::string>{"unbind G"});
}

TEST_F(KeyCapture, CapturingTheBoundKeyAgainDoesNothingButSwitchBack)
{
    Capture("G");
    ClearRecord();
    Capture("G");
    EXPECT_EQ(ModuleCommands(), (std::vector<std::string>{"closemenu settings; openmenu quellorbind",
                                                          "closemenu quellorbind; openmenu settings"}));
    // The key's own bind still runs the toggle; the binding says nothing.
    EXPECT_EQ(ToastTexts(), std::vector<std::string>{"Auto Skipping is now disabled!"});
    EXPECT_TRUE(host->SettingsMenuOpen());
    EXPECT_EQ(host->hooks().Count(kKeyPressHook), 0);
}

TEST_F(KeyCapture, MovingTheBindUnbindsTheOldKeyFirst)
{
    Capture("G");
    ClearRecord();
    Capture("H");
    std::vector<std::string> order;
    for (const host::RecordEntry& entry : host->record().Entries()) {
        if (entry.kind == RecordKind::ConsoleCommand && entry.subject.find("menu") == std::string::npos)
            order.push_back(entry.subject);
        if (entry.kind == RecordKind::VariableChanged) order.push_back("set " + entry.subject);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"unbind G", "set skipKeybind", "bind H togglequellor"}));
    EXPECT_EQ(Value("skipKeybind"), "H");
    EXPECT_EQ(ToastTexts(), std::vector<std::string>{"togglequellor bound to H and G is now unbound!"});
    EXPECT_EQ(host->console().BindOf("G"), "");
    EXPECT_EQ(host->console().BindOf("H"), "togglequellor");
}

struct StoredKeyCase {
    const char* name;
    std::string stored;                 // typed into the console as the value of skipKeybind
    std::vector<std::string> commands;  // what the capture of H sends, menus aside
    std::string toast;
    std::string boundBefore = "";       // a key bound to the toggle before the value was typed
};

void PrintTo(const StoredKeyCase& c, std::ostream* out) { *out << c.name; }

const StoredKeyCase kStoredKeys[] = {
    {"NameOutsideTheList", "F13", {"unbind F13", "bind H togglequellor"},
     "togglequellor bound to H and F13 is now unbound!"},
    {"SecondCommandAfterSemicolon", "\"G; unbind F1\"", {"bind H togglequellor"}, "togglequellor bound to H!"},
    {"Blanks", "\"G togglequellor\"", {"bind H togglequellor"}, "togglequellor bound to H!"},
    {"Empty", "\"\"", {"bind H togglequellor"}, "togglequellor bound to H!"},
    // Blanks around a bare name still name that key: it is unbound, not left bound behind.
    {"TrailingBlank", "\"G \"", {"unbind G", "bind H togglequellor"},
     "togglequellor bound to H and G is now unbound!", "G"},
    {"LeadingBlank", "\" G\"", {"unbind G", "bind H togglequellor"},
     "togglequellor bound to H and G is now unbound!", "G"},
    {"Tabs", "\"\\x09G\\x09\"", {"unbind G", "bind H togglequellor"},
     "togglequellor bound to H and G is now unbound!", "G"},
    {"NothingBoundWithABlank", "\"0 \"", {"bind H togglequellor"}, "togglequellor bound to H!"},
    // Every byte the console itself takes for a blank, not only spaces and tabs.
    {"TrailingLineFeed", "\"G\\n\"", {"unbind G", "bind H togglequellor"},
     "togglequellor bound to H and G is now unbound!", "G"},
    {"TrailingCarriageReturn", "\"G\\x0d\"", {"unbind G", "bind H togglequellor"},
     "togglequellor bound to H and G is now unbound!", "G"},
    {"LineEndAfterABlank", "\"G \\x0d\\n\"", {"unbind G", "bind H togglequellor"},
     "togglequellor bound to H and G is now unbound!", "G"},
    {"VerticalTabAndFormFeed", "\"\\x0bG\\x0c\"", {"unbind G", "bind H togglequellor"},
     "togglequellor bound to H and G is now unbound!", "G"},
};

class StoredKey : public KeyCapture, public ::testing::WithParamInterface<StoredKeyCase> {};

TEST_P(StoredKey, OnlyABareKeyNameEverReachesTheConsole)
{
    if (!GetParam().boundBefore.empty()) Play({"bind " + GetParam().boundBefore + " togglequellor"});
    Play({"skipKeybind " + GetParam().stored});
    ClearRecord();
    Capture("H");
    std::vector<std::string> commands;
    for (const std::string& command : ModuleCommands())
        if (command.find("menu") == std::string::npos) commands.push_back(command);
    EXPECT_EQ(commands, GetParam().commands);
    EXPECT_EQ(ToastTexts(), std::vector<std::string>{GetParam().toast});
    EXPECT_EQ(Value("skipKeybind"), "H");
    EXPECT_EQ(host->console().Binds().size(), 1u) << "nothing else was bound or unbound";
}

INSTANTIATE_TEST_SUITE_P(Values, StoredKey, ::testing::ValuesIn(kStoredKeys),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyCapture, CapturingTheKeyABlankPaddedValueNamesChangesNothing)
{
    Capture("G");
    Play({"skipKeybind \"G \""});
    ClearRecord();
    Capture("G");
    EXPECT_EQ(ModuleCommands(), (std::vector<std::string>{"closemenu settings; openmenu quellorbind",
                                                          "closemenu quellorbind; openmenu settings"}));
    // The key's own bind still runs the toggle; the binding says nothing.
    EXPECT_EQ(ToastTexts(), std::vector<std::string>{"Auto Skipping is now disabled!"});
    EXPECT_EQ(host->console().BindOf("G"), "togglequellor");
    EXPECT_EQ(Value("skipKeybind"), "G ");
}

TEST_F(KeyCapture, ClosingTheWindowFirstLeavesTheCaptureWaiting)
{
    StartCapture();
    Play({"closemenu quellorbind"});
    EXPECT_FALSE(CaptureWindowOpen());
    EXPECT_EQ(host->hooks().Count(kKeyPressHook), 1);
    Play({"tick", "tick"});
    ClearRecord();
    Play({"key J", "tick"});
    EXPECT_EQ(ModuleCommands(),
              (std::vector<std::string>{"closemenu quellorbind; openmenu settings", "bind J togglequellor"}));
    EXPECT_EQ(Value("skipKeybind"), "J");
}

TEST_F(KeyCapture, AKeyOutsideTheListIsNotBound)
{
    Capture("BackSpace");
    EXPECT_EQ(host->console().Binds().size(), 0u);
    EXPECT_EQ(Value("skipKeybind"), "0");
    EXPECT_EQ(ToastTexts(), std::vector<std::string>{"BackSpace cannot be bound to togglequellor!"});
    EXPECT_TRUE(host->SettingsMenuOpen());
    EXPECT_EQ(host->hooks().Count(kKeyPressHook), 0);
}

// A game that names a key in lower case.
class LowerCaseKeyCapture : public KeyCapture {
protected:
    void SetUp() override
    {
        builder.WithOptions([](host::HostOptions& options) { options.testing.extraKeyNames = {"g"}; });
        KeyCapture::SetUp();
    }
};

TEST_F(LowerCaseKeyCapture, KeyNamesCompareCaseSensitively)
{
    Capture("g");
    EXPECT_EQ(host->console().Binds().size(), 0u);
    EXPECT_EQ(ToastTexts(), std::vector<std::string>{"g cannot be bound to togglequellor!"});
}

// Where the capture window's prompt ends on the screen.
float PromptRight(const ImGuiWindow* window) { return window->DC.CursorMaxPos.x; }

TEST_F(KeyCapture, TheCaptureWindowIsCentredSmallAndUntitled)
{
    StartCapture();
    gui->Frames(2);
    ImGuiWindow* window = gui->Window("Set Keybind");
    ASSERT_NE(window, nullptr);
    const ImVec2 display = gui->Pass().IO().DisplaySize;
    EXPECT_FLOAT_EQ(window->Pos.x + window->Size.x * 0.5f, display.x * 0.5f);
    EXPECT_FLOAT_EQ(window->Pos.y + window->Size.y * 0.5f, display.y * 0.5f);
    EXPECT_FLOAT_EQ(window->Size.y, 40.0f);
    EXPECT_LE(PromptRight(window), window->InnerClipRect.Max.x) << "the whole prompt shows";
    EXPECT_TRUE(window->Flags & ImGuiWindowFlags_NoTitleBar);
    EXPECT_TRUE(window->Flags & ImGuiWindowFlags_NoResize);
    EXPECT_FLOAT_EQ(window->FontWindowScale, 1.6f);
    EXPECT_EQ(module->pluginWindow->WindowMenuName(), "quellorbind");
    EXPECT_EQ(module->pluginWindow->WindowTitle(), "");
    EXPECT_FALSE(module->pluginWindow->BlocksGameInput());
    EXPECT_TRUE(module->pluginWindow->IsOverlayActive());
}

// 140 pixels hold the prompt at 1.6 times a small font; the library's default
// font at that scale needs more, and the window widens just that much.
TEST_F(KeyCapture, TheCaptureWindowIs140WideWhereThePromptFitsAndJustWideEnoughWhereNot)
{
    const struct {
        float fontScale;
        bool fits;
    } cases[] = {{0.75f, true}, {1.0f, false}};
    for (const auto& c : cases) {
        // A sandbox of its own: the window's size applies once a context.
        const auto fresh = testsupport::SandboxBuilder().WithGui().Build();
        testsupport::GuiPlayer& player = *fresh->gui;
        player.Pass().IO().FontGlobalScale = c.fontScale;
        ASSERT_TRUE(fresh->Play({"openmenu settings", "frame"}));
        player.Click(demo::QuellorPage(player.Pass()).SetKeybindButton());
        ASSERT_TRUE(fresh->Play({"tick"}));
        player.Frames(3);
        ImGuiWindow* window = player.Window("Set Keybind");
        ASSERT_NE(window, nullptr);
        ImGui::SetCurrentContext(player.Context());
        const float prompt = ImGui::GetFont()->CalcTextSizeA(ImGui::GetFont()->FontSize * c.fontScale * 1.6f,
                                                             FLT_MAX, 0.0f, "Press any key").x;
        const float needed = prompt + 2.0f * ImGui::GetStyle().WindowPadding.x;
        EXPECT_EQ(needed <= 140.0f, c.fits) << "scale " << c.fontScale;
        EXPECT_FLOAT_EQ(window->Size.x, c.fits ? 140.0f : std::ceil(needed)) << "scale " << c.fontScale;
        EXPECT_FLOAT_EQ(window->Size.y, 40.0f);
        EXPECT_LE(PromptRight(window), window->InnerClipRect.Max.x) << "scale " << c.fontScale;
    }
}

TEST_F(KeyCapture, ADeferredBindQueuedBeforeUnloadNeverRuns)
{
    StartCapture();
    Play({"key G"});
    EXPECT_EQ(host->deferred().Pending(), 1);
    Play({"unload Quellor"});
    EXPECT_EQ(host->deferred().Pending(), 0);
    Play({"tick"});
    EXPECT_EQ(Value("skipKeybind"), "0");
    EXPECT_TRUE(host->console().Binds().empty());
}

// Counts the stored settings' writes: each save ends in one rename.
class CountingFileSystem : public testsupport::UnflushedFileSystem {
public:
    bool Rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) override
    {
        ++renames;
        return host::FileSystem::Rename(from, to, error);
    }
    int renames = 0;
};

class OneWritePerAction : public KeyCapture {
protected:
    void SetUp() override
    {
        builder.WithOptions([this](host::HostOptions& options) { options.testing.fileSystem = files; });
        KeyCapture::SetUp();
    }
    std::shared_ptr<CountingFileSystem> files = std::make_shared<CountingFileSystem>();
};

TEST_F(OneWritePerAction, EachPlayerActionWritesTheSettingsOnce)
{
    struct Action {
        const char* what;
        std::function<void()> act;
        std::function<bool()> done;  // what the action changed, stored
    };
    const auto stored = [this](const std::string& text) {
        return testsupport::ReadFile(host->settings().File()).find(text) != std::string::npos;
    };
    const Action actions[] = {
        {"a key capture that binds G", [this] { Capture("G"); }, [&] { return stored("bind G \"togglequellor\""); }},
        {"a key capture that moves the bind from G to H (unbind, value, bind)", [this] { Capture("H"); },
         [&] { return stored("bind H \"togglequellor\"") && !stored("bind G ") && stored("skipKeybind \"H\""); }},
        {"Unbind on the page", [this] { gui->Click(Page().UnbindButton()); },
         [&] { return !stored("bind H ") && stored("skipKeybind \"0\""); }},
        {"a console line of three changes", [this] { Play({"skipMissingCheckbox 1; bind F1 togglequellor; skipEnableCheckbox 1"}); },
         [&] { return stored("skipMissingCheckbox \"1\"") && stored("bind F1 ") && stored("skipEnableCheckbox \"1\""); }},
        {"a line that changes nothing", [this] { PlayRefused({"no_such_command"}); }, [] { return true; }},
    };
    for (const Action& action : actions) {
        SCOPED_TRACE(action.what);
        const int before = files->renames;
        action.act();
        EXPECT_TRUE(action.done()) << testsupport::ReadFile(host->settings().File());
        const bool changes = std::string(action.what) != "a line that changes nothing";
        EXPECT_EQ(files->renames - before, changes ? 1 : 0);
    }
}

}  // namespace
