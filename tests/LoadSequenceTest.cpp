// What the module registers when the host loads it, in order.

#include <gtest/gtest.h>

#include "HostFixture.h"

namespace {

using host::RecordKind;
using testsupport::QuellorHostTest;

std::vector<std::pair<RecordKind, std::string>> ModuleEntries(const host::Record& record)
{
    std::vector<std::pair<RecordKind, std::string>> entries;
    for (const host::RecordEntry& entry : record.Entries()) {
        // The builder's match start is the game's, not the module's.
        if (entry.kind != RecordKind::Module && entry.kind != RecordKind::Match)
            entries.emplace_back(entry.kind, entry.subject);
    }
    return entries;
}

const std::vector<std::pair<RecordKind, std::string>> kLoadSequenceAfterImage = {
    {RecordKind::ToastTexture, "quellor_logo"},
    {RecordKind::HookAdded, "Function GameEvent_Soccar_TA.ReplayPlayback.ShouldPlayReplay"},
    {RecordKind::CommandRegistered, "togglequellor"},
    {RecordKind::VariableRegistered, "skipKeybind"},
    {RecordKind::VariableRegistered, "skipMissingCheckbox"},
    {RecordKind::VariableRegistered, "skipEnableCheckbox"},
    {RecordKind::VariableCallback, "skipEnableCheckbox"},
};

TEST_F(QuellorHostTest, LoadRegistersEverythingInOrder)
{
    auto entries = ModuleEntries(host->record());
    ASSERT_GE(entries.size(), 1u);
    EXPECT_EQ(entries.front(), std::make_pair(RecordKind::Image, std::string("./bakkesmod/data/assets/quellor_logo.tga")));
    entries.erase(entries.begin());
    EXPECT_EQ(entries, kLoadSequenceAfterImage);
    const auto logo = host->images().ToastTexture("quellor_logo");
    ASSERT_NE(logo, nullptr) << "the toast texture is the logo file";
    EXPECT_EQ(logo->path, "./bakkesmod/data/assets/quellor_logo.tga");
    EXPECT_EQ(host->console().CommandDescription("togglequellor"), "Bind to Toggle Replay Skip");
    for (const char* name : {"skipKeybind", "skipMissingCheckbox", "skipEnableCheckbox"})
        EXPECT_EQ(host->console().Value(name), "0") << name;

    const host::Console::Variable* keybind = host->console().FindVariable("skipKeybind");
    ASSERT_NE(keybind, nullptr);
    EXPECT_EQ(keybind->settings.description, "Toggle Quellor keybind");
    EXPECT_FALSE(keybind->settings.searchable);
    EXPECT_FALSE(keybind->settings.hasMin);
    EXPECT_FALSE(keybind->settings.hasMax);
    EXPECT_TRUE(keybind->settings.saveToConfig);
    EXPECT_EQ(host->console().FindVariable("skipMissingCheckbox")->settings.description,
              "Don't skip when teammate is missing");
    EXPECT_EQ(host->console().FindVariable("skipEnableCheckbox")->settings.description,
              "Re-enable skipping when match ends");
    EXPECT_EQ(host->hooks().Count(host::kMatchEndedEvent), 0) << "the match-end hook waits for the option";
    EXPECT_NE(module->settingsWindow, nullptr);
    EXPECT_NE(module->pluginWindow, nullptr);
}

class WithoutLogo : public QuellorHostTest {
protected:
    void SetUp() override
    {
        builder.WithoutLogo();
        QuellorHostTest::SetUp();
    }
};

TEST_F(WithoutLogo, LoadGoesOnAndTheReplayIsStillSkipped)
{
    auto entries = ModuleEntries(host->record());
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front(), std::make_pair(RecordKind::Image, std::string("./bakkesmod/data/assets/quellor_logo.tga")));
    EXPECT_EQ(host->images().ToastTexture("quellor_logo"), nullptr) << "no picture could be read";
    // The failed texture is tried again, then everything else follows as usual.
    entries.erase(entries.begin(), entries.begin() + 2);
    EXPECT_EQ(entries, kLoadSequenceAfterImage);

    Play({"goal blue"});
    EXPECT_EQ(GameCommands(), std::vector<std::string>{"ReadyUp"});
}

TEST_F(QuellorHostTest, AFreshInstanceSkipsAlthoughThePreviousOneWasSwitchedOff)
{
    Play({"togglequellor", "unload Quellor", "load " + testsupport::QuellorModulePath().string()});
    ClearRecord();
    Play({"goal blue"});
    EXPECT_TRUE(LastReplaySkipped());
}

}  // namespace
