// The settings page, drawn by the host's GUI pass on headless frames and
// used with the mouse and keyboard.

#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include "QuellorPage.h"
#include "HostFixture.h"

namespace {

using host::RecordKind;

// Drives the module's settings page through a real GUI pass on headless frames and checks what a
// click or key press leaves behind: console values, bind commands, toasts and draw data. Console
// lines go in through Play, and input only shows once frames are drawn, so tests open the page
// with ShowPage before aiming at a control. Positions come from Page, which is built anew from the
// current pass at each call. The record of commands and toasts accumulates, so a test clears it
// before checking what one later action did.
class SettingsPage : public testsupport::QuellorHostTest {
protected:
    void SetUp() override
    {
        // The GUI has to be asked for before the base SetUp, since the tests use gui as soon as
        // that returns.
        builder.WithGui();
        QuellorHostTest::SetUp();
    }
    // Opens the settings window on the page and draws it.
    void ShowPage()
    {
        Play({"openmenu settings"});
        gui->Frames(2);
    }
    // Commands the module issued, in order, minus those containing "menu", so opening or closing
    // windows does not disturb exact comparisons: "bind G togglequellor" stays, "openmenu
    // settings" would be dropped.
    std::vector<std::string> KeyCommands() const
    {
        std::vector<std::string> commands;
        for (const std::string& command : ModuleCommands())
            if (command.find("menu") == std::string::npos) commands.push_back(command);
        return commands;
    }
    ImGuiWindow* Settings() const { return gui->Window(host::kSettingsWindowName); }

    demo::QuellorPage Page() const { return demo::QuellorPage(gui->Pass()); }
};

TEST_F(SettingsPage, CheckboxesStoreZeroOrOneAndRunTheChangeHandler)
{
    ShowPage();
    gui->Click(Page().ReenableCheckbox());
    EXPECT_EQ(Value("skipEnableCheckbox"), "1");
    EXPECT_EQ(host->hooks().Count(host::kMatchEndedEvent), 1);
    gui->Click(Page().ReenableCheckbox());
    EXPECT_EQ(Value("skipEnableCheckbox"), "0");
    // The hook count follows the checkbox back down, so repeated toggling cannot pile up hooks.
    EXPECT_EQ(host->hooks().Count(host::kMatchEndedEvent), 0);

    gui->Click(Page().TeammateCheckbox());
    EXPECT_EQ(Value("skipMissingCheckbox"), "1");
    Play({"leave Blue1", "goal blue"});
    EXPECT_FALSE(LastReplaySkipped());
}

TEST_F(SettingsPage, TheCheckboxesKeepThePagesOwnCopyOfTheOptions)
{
    ShowPage();
    // The page's flag was taken as false at the first draw and stays false here. The click negates
    // it to true and stores "1"; negating the console's value would have stored "0".
    Play({"skipEnableCheckbox 1"});  // from the console, after the first draw
    gui->Frame();
    gui->Click(Page().ReenableCheckbox());
    EXPECT_EQ(Value("skipEnableCheckbox"), "1") << "the negation of the page's flag, not of the value";
}

TEST_F(SettingsPage, HoveringACheckboxShowsItsTooltip)
{
    ShowPage();
    const struct {
        ImVec2 at;
        const char* tooltip;
    } checkboxes[] = {{Page().ReenableCheckbox(), "For if you forget to toggle it back on"},
                      {Page().TeammateCheckbox(), "To allow disconnected teammate to reconnect"}};
    for (const auto& checkbox : checkboxes) {
        gui->MoveMouse(checkbox.at);
        gui->Frame();
        ImGuiWindow* tooltip = gui->Window("##Tooltip_00");
        ASSERT_NE(tooltip, nullptr);
        EXPECT_TRUE(tooltip->Active);
        // The tooltip window has the same name for both checkboxes, so its width, the text plus
        // padding on both sides, tells which text it shows.
        const float textWidth = ImGui::CalcTextSize(checkbox.tooltip).x;
        EXPECT_FLOAT_EQ(tooltip->Size.x, textWidth + 2.0f * ImGui::GetStyle().WindowPadding.x) << checkbox.tooltip;
    }
    gui->MoveMouse(ImVec2(5.0f, 5.0f));
    gui->Frame();
    EXPECT_FALSE(gui->Window("##Tooltip_00")->Active);
}

TEST_F(SettingsPage, APickInTheKeyListBindsAtOnce)
{
    ShowPage();
    gui->Click(Page().KeyCombo());
    gui->TypeText("g");
    gui->Frame();
    ImGuiWindow* list = gui->Window("##Combo_00");
    ASSERT_NE(list, nullptr);
    // Half a text line below the start of the list's content is the middle of its first row, so
    // the typed g must have brought G there.
    gui->Click(ImVec2(list->Pos.x + 30.0f, list->DC.CursorStartPos.y + ImGui::GetTextLineHeight() * 0.5f));
    EXPECT_EQ(KeyCommands(), std::vector<std::string>{"bind G togglequellor"});
    EXPECT_EQ(Value("skipKeybind"), "G");
    EXPECT_EQ(ToastTexts(), std::vector<std::string>{"togglequellor bound to G!"});

    // Picking the bound key again binds nothing and says nothing.
    ClearRecord();
    gui->Frame();
    gui->Click(Page().KeyCombo());
    gui->TypeText("g");
    gui->Frame();
    list = gui->Window("##Combo_00");
    gui->Click(ImVec2(list->Pos.x + 30.0f, list->DC.CursorStartPos.y + ImGui::GetTextLineHeight() * 0.5f));
    EXPECT_TRUE(KeyCommands().empty());
    EXPECT_TRUE(ToastTexts().empty());
}

struct SelectionCase {
    const char* name;
    // Pasted unchanged after "skipKeybind " in a console line, so a value with blanks or escapes
    // carries its own quotes.
    std::string storedBeforeFirstDraw;
    std::string changedFromConsole;  // after the first draw; empty for none
    std::vector<std::string> unbindCommands;
};

void PrintTo(const SelectionCase& c, std::ostream* out) { *out << c.name; }

// The selection comes from the stored value at the first draw, with surrounding blanks and line
// ends ignored. A later console change is followed only while F1 is selected: G then H still
// unbinds G, but F1 then H unbinds H. "0" and a key outside the list select nothing, so the button
// issues no command.
const SelectionCase kSelections[] = {
    {"NothingStored", "0", "", {}},
    {"StoredG", "G", "", {"unbind G"}},
    {"StoredOutsideTheList", "F13", "", {}},
    {"StoredGThenChangedFromConsole", "G", "H", {"unbind G"}},
    {"StoredF1FollowsTheConsole", "F1", "H", {"unbind H"}},
    {"StoredF1", "F1", "", {"unbind F1"}},
    {"StoredGWithBlanks", "\" G \"", "", {"unbind G"}},
    {"StoredGWithALineEnd", "\"G\\x0d\\n\"", "", {"unbind G"}},
};

class SelectionSync : public SettingsPage, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(SelectionSync, UnbindNamesTheSelectedEntry)
{
    const SelectionCase& c = GetParam();
    Play({"skipKeybind " + c.storedBeforeFirstDraw});
    ShowPage();
    if (!c.changedFromConsole.empty()) {
        Play({"skipKeybind " + c.changedFromConsole});
        // The page only notices a console change while drawing, so it needs a frame before the
        // click.
        gui->Frame();
    }
    ClearRecord();
    gui->Click(Page().UnbindButton());
    EXPECT_EQ(KeyCommands(), c.unbindCommands);
    if (c.unbindCommands.empty()) {
        EXPECT_TRUE(ToastTexts().empty());
        return;
    }
    EXPECT_EQ(Value("skipKeybind"), "0");
    EXPECT_EQ(ToastTexts(), std::vector<std::string>{"togglequellor is now unbound!"});
    EXPECT_FLOAT_EQ(host->record().Toasts().back().duration, 5.0f);

    ClearRecord();
    gui->Click(Page().UnbindButton());
    EXPECT_TRUE(KeyCommands().empty()) << "a second click does nothing";
    EXPECT_TRUE(ToastTexts().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SelectionSync, ::testing::ValuesIn(kSelections),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsPage, SetKeybindWaitsForTheHostsNextTick)
{
    ShowPage();
    gui->Click(Page().SetKeybindButton());
    EXPECT_TRUE(host->SettingsMenuOpen());
    // The click only requests the switch: the menu stays open and drawn through this frame, and
    // the tick then closes it and opens the module's window.
    gui->Frame();
    EXPECT_TRUE(Settings()->Active) << "the page finishes its frames as usual";
    Play({"tick"});
    EXPECT_FALSE(host->SettingsMenuOpen());
    EXPECT_TRUE(module->windowOpen);
}

TEST_F(SettingsPage, TheLogoSits65PixelsAboveTheBottomEvenInAShortWindow)
{
    ShowPage();
    for (const float height : {420.0f, 150.0f}) {
        // ImGui's window calls act on the current context, so the GUI's own is selected before
        // resizing by name.
        ImGui::SetCurrentContext(gui->Context());
        ImGui::SetWindowSize(host::kSettingsWindowName, ImVec2(820.0f, height));
        gui->Frames(2);
        ImGuiWindow* window = Settings();
        const void* logo = host->images().TextureMadeFor("./bakkesmod/data/assets/quellor_logo.tga");
        ASSERT_NE(logo, nullptr);
        // A path no texture was made for gives null, which shows that the non-null result above
        // means something.
        EXPECT_EQ(host->images().TextureMadeFor("./bakkesmod/data/assets/never-read.tga"), nullptr);
        const ImDrawList* list = window->DrawList;
        const ImDrawCmd* image = nullptr;
        for (const ImDrawCmd& command : list->CmdBuffer)
            if (command.TextureId == logo && command.ElemCount > 0) image = &command;
        ASSERT_NE(image, nullptr) << "height " << height;
        // The command's first index, offset by its VtxOffset, leads to the image's top left
        // corner. At height 420 with no scrolling that is 355 pixels below the window's top, at
        // 150 it is 85.
        const ImDrawVert& topLeft = list->VtxBuffer[image->VtxOffset + list->IdxBuffer[image->IdxOffset]];
        EXPECT_FLOAT_EQ(topLeft.pos.y, window->Pos.y + height - 65.0f - window->Scroll.y) << "height " << height;
        // Six indices are the two triangles of one quad; a second logo merged into the same
        // command would give twelve.
        EXPECT_FLOAT_EQ(image->ElemCount, 6u);
    }
}

class SettingsPageWithoutLogo : public SettingsPage {
protected:
    void SetUp() override
    {
        // Set before the base SetUp for the same reason as WithGui: the host is built from the
        // builder's settings there.
        builder.WithoutLogo();
        SettingsPage::SetUp();
    }
};

TEST_F(SettingsPageWithoutLogo, ThePageDrawsWithoutAnImage)
{
    ShowPage();
    // With no logo the image has to be left out altogether, not drawn with a null texture.
    for (const ImDrawCmd& command : Settings()->DrawList->CmdBuffer) EXPECT_NE(command.TextureId, nullptr);
    gui->Click(Page().TeammateCheckbox());
    EXPECT_EQ(Value("skipMissingCheckbox"), "1");
}

}  // namespace
