// What the host does with a module window's answers: a window that blocks
// game input keeps the keys, an overlay shows the cursor, titles name the
// open windows.

#include <gtest/gtest.h>

#include "HostFixture.h"

namespace {

class PluginWindows : public testsupport::QuellorHostTest {
protected:
    void SetUp() override
    {
        builder.WithGui();
        QuellorHostTest::SetUp();
        Play({"load " + testsupport::TestModulePath("blocker").u8string()});
    }
};

TEST_F(PluginWindows, AWindowThatBlocksGameInputKeepsTheKeysFromTheGameAndTheBinds)
{
    Play({"bind T togglequellor", "openmenu blocker"});
    ClearRecord();
    Play({"key T"});
    EXPECT_TRUE(ToastTexts().empty()) << "the bind did not run";
    EXPECT_TRUE(host->record().Subjects(host::RecordKind::Event).size() == 1 &&
                host->record().Subjects(host::RecordKind::Event)[0] == "T")
        << "the game's key-press function did not run";

    Play({"closemenu blocker", "key T"});
    EXPECT_EQ(ToastTexts(), std::vector<std::string>{"Auto Skipping is now disabled!"});
}

TEST_F(PluginWindows, AnOverlayShowsTheCursorWhileItIsOpen)
{
    gui->Frame();
    EXPECT_FALSE(gui->Pass().IO().MouseDrawCursor);
    Play({"openmenu quellorbind"});
    gui->Frame();
    EXPECT_TRUE(gui->Pass().IO().MouseDrawCursor);
    Play({"closemenu quellorbind"});
    gui->Frame();
    EXPECT_FALSE(gui->Pass().IO().MouseDrawCursor);
}

// The window turns a click into the game's key only off every GUI window.
TEST_F(PluginWindows, TheMouseIsTheGuisOnlyOverItsWindows)
{
    Play({"openmenu settings", "togglequellor"});  // a toast, which takes no input
    gui->Frames(2);
    EXPECT_TRUE(gui->Pass().MouseIsOnGui(ImVec2(300.0f, 200.0f))) << "on the settings window";
    EXPECT_FALSE(gui->Pass().MouseIsOnGui(ImVec2(1100.0f, 400.0f))) << "on the game view";
    EXPECT_FALSE(gui->Pass().MouseIsOnGui(ImVec2(1100.0f, 30.0f))) << "on a toast";
    Play({"closemenu settings"});
    gui->Frames(2);
    EXPECT_FALSE(gui->Pass().MouseIsOnGui(ImVec2(300.0f, 200.0f))) << "where the closed window was";
}

TEST_F(PluginWindows, OpenWindowsGoByTheirTitleOrElseTheirMenuName)
{
    Play({"openmenu quellorbind", "openmenu blocker"});
    EXPECT_EQ(host->OpenWindowTitles(), (std::vector<std::string>{"quellorbind", "Notes"}));
}

}  // namespace
