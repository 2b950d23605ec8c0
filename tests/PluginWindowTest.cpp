// What the host does with a module window's answers: a window that blocks
// game input keeps the keys, an overlay shows the cursor, titles name the
// open windows.

#include <gtest/gtest.h>

#include "GuiDriver.h"
#include "HostFixture.h"

namespace {

class PluginWindows : public testsupport::QuellorHostTest {
protected:
    void SetUp() override
    {
        QuellorHostTest::SetUp();
        std::string error;
        ASSERT_NE(host->modules.Load(testsupport::TestModulePath("blocker"), &error), nullptr) << error;
        gui = std::make_unique<host::GuiDriver>(*host);
    }
    void TearDown() override
    {
        gui.reset();
        QuellorHostTest::TearDown();
    }
    std::unique_ptr<host::GuiDriver> gui;
};

TEST_F(PluginWindows, AWindowThatBlocksGameInputKeepsTheKeysFromTheGameAndTheBinds)
{
    Play({"bind T togglequellor", "openmenu blocker"});
    ClearRecord();
    Play({"key T"});
    EXPECT_TRUE(ToastTexts().empty()) << "the bind did not run";
    EXPECT_TRUE(host->record.Subjects(host::RecordKind::Event).size() == 1 &&
                host->record.Subjects(host::RecordKind::Event)[0] == "T")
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

TEST_F(PluginWindows, OpenWindowsGoByTheirTitleOrElseTheirMenuName)
{
    Play({"openmenu quellorbind", "openmenu blocker"});
    EXPECT_EQ(host->OpenWindowTitles(), (std::vector<std::string>{"quellorbind", "Notes"}));
}

}  // namespace
