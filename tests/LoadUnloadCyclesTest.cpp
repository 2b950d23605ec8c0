// A thousand load, play and unload cycles of the real module in one host.
// Under the sanitizers this also shows that no cycle leaks; here each cycle
// checks that nothing of the unloaded module runs any more.

#include <gtest/gtest.h>

#include "ModuleLibrary.h"
#include "QuellorPage.h"
#include "HostFixture.h"

namespace {

TEST(LoadUnloadCycles, AThousandCyclesLeaveNothingBehind)
{
    constexpr int kCycles = 1000;
    const auto sandbox = testsupport::SandboxBuilder().WithoutModule().Build();
    host::Host& host = *sandbox->host;
    host::ScriptRunner& runner = *sandbox->runner;

    for (int cycle = 0; cycle < kCycles; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        const host::LoadedModule* module = testsupport::LoadLine(runner, testsupport::QuellorModulePath());
        ASSERT_NE(module, nullptr);
        ASSERT_TRUE(host::LibraryIsLoaded(testsupport::QuellorModulePath())) << "the question sees a loaded module";
        const host::OwnerId owner = module->id;
        for (const char* line : {"goal blue", "skipEnableCheckbox 1", "togglequellor", "end", "start 3",
                                 "skipEnableCheckbox 0", "skipMissingCheckbox 1", "leave Blue1", "goal orange",
                                 "join Blue1 blue"})
            ASSERT_TRUE(runner.RunLine(line)) << line;

        // Every so often, leave a key capture's deferred bind queued.
        if (cycle % 100 == 0) {
            testsupport::GuiPlayer gui(runner);
            ASSERT_TRUE(runner.RunLine("openmenu settings"));
            gui.Frame();
            gui.Click(demo::QuellorPage(gui.Pass()).SetKeybindButton());
            ASSERT_TRUE(runner.RunLine("tick"));
            ASSERT_TRUE(runner.RunLine("key K"));
            ASSERT_EQ(host.deferred().Pending(), 1);
        }

        ASSERT_TRUE(runner.RunLine("unload Quellor"));
        EXPECT_FALSE(host::LibraryIsLoaded(testsupport::QuellorModulePath())) << "the system loader unmapped it";
        EXPECT_EQ(host.hooks().CountOwnedBy(owner), 0);
        EXPECT_EQ(host.console().CountOwnedBy(owner), 0);
        EXPECT_EQ(host.deferred().Pending(), 0);

        host.ForgetRecord();
        for (const char* line : {"goal blue", "end", "tick", "key K", "start 3"})
            ASSERT_TRUE(runner.RunLine(line)) << line;
        ASSERT_TRUE(host.record().Subjects(host::RecordKind::GameCommand).empty());
        ASSERT_TRUE(host.record().Toasts().empty());
        EXPECT_EQ(host.console().Value("skipKeybind"), "0") << "the queued bind was dropped";
        host.ForgetRecord();
    }
}

}  // namespace
