// A module that throws into the host, loaded beside Quellor: every throw is
// contained where the host called in and reported once, Quellor goes on
// skipping replays, and unloading the thrower leaves nothing of it behind.

#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <memory>

#include "HostFixture.h"

namespace {

using host::RecordKind;

// The thrower is loaded first, so that its replay-start handler runs before
// Quellor's.
class ThrowingBesideQuellor : public ::testing::Test {
protected:
    void SetUp() override
    {
        sandbox = testsupport::SandboxBuilder().WithModule(testsupport::TestModulePath("thrower")).WithGui().Build();
        thrower = sandbox->module;
        ASSERT_NE(thrower, nullptr) << sandbox->loadError;
        host = sandbox->host.get();
        runner = sandbox->runner.get();
        ASSERT_NE(testsupport::LoadLine(*runner, testsupport::QuellorModulePath()), nullptr)
            << host->modules().LastRefusalReason();
        gui = sandbox->gui.get();
    }

    // Script lines; "frame" draws a GUI frame.
    void Play(const std::vector<std::string>& lines)
    {
        std::string error;
        ASSERT_TRUE(sandbox->Play(lines, &error)) << error;
    }

    int ThrowerFaults() const
    {
        const auto& entries = host->record().Entries();
        return static_cast<int>(std::count_if(entries.begin(), entries.end(), [](const host::RecordEntry& entry) {
            return entry.kind == RecordKind::ModuleFault && entry.module == "Thrower";
        }));
    }

    // A goal, and whether Quellor skipped its replay at once.
    bool QuellorSkipsAGoal()
    {
        host->ForgetRecord();
        runner->RunLine("goal blue");
        const auto commands = host->record().Subjects(RecordKind::GameCommand);
        return commands == std::vector<std::string>{"ReadyUp"} && !host->game().ReplayPlaying();
    }

    std::unique_ptr<testsupport::Sandbox> sandbox;
    host::Host* host = nullptr;
    host::ScriptRunner* runner = nullptr;
    testsupport::GuiPlayer* gui = nullptr;
    const host::LoadedModule* thrower = nullptr;
};

struct FaultCase {
    const char* name;
    std::vector<std::string> lines;
    int faults;
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

class EveryPlaceAModuleIsCalled : public ThrowingBesideQuellor,
                                  public ::testing::WithParamInterface<FaultCase> {};

const FaultCase kFaultCases[] = {
    {"ReplayStartHandler", {"goal blue"}, 1},
    {"ConsoleCommandThrowingAnInt", {"throwcommand"}, 1},
    {"ChangeCallbackThrowingAString", {"throwValue 1"}, 1},
    {"DeferredCall", {"throwlater", "tick"}, 1},
    // The thrower's page is the first tab, so it is the one drawn.
    {"RenderSettings", {"openmenu settings", "frame", "frame"}, 2},
    {"DrawWindow", {"openmenu throwerwindow", "frame", "frame"}, 2},
    {"SettingsPageName", {"throwNames 1", "openmenu settings", "frame"}, 1},
    {"WindowMenuName", {"throwNames 1", "openmenu throwerwindow"}, 1},
};

TEST_P(EveryPlaceAModuleIsCalled, ContainsTheThrowReportsItOnceAndQuellorGoesOn)
{
    // A line that met a throw may be refused (a menu whose name slot threw
    // cannot be found): what counts is what was reported, and what goes on.
    for (const std::string& line : GetParam().lines) runner->RunLine(line);
    EXPECT_EQ(ThrowerFaults(), GetParam().faults);
    // The host's own windows and Quellor's draw on in the frames that follow.
    Play({"openmenu settings", "openmenu quellorbind", "frame", "frame"});
    ImGuiWindow* capture = gui->Window("Set Keybind");
    ASSERT_NE(capture, nullptr);
    EXPECT_TRUE(capture->WasActive) << "Quellor's window is drawn after the thrower's fault";
    EXPECT_TRUE(QuellorSkipsAGoal());
}

INSTANTIATE_TEST_SUITE_P(Cases, EveryPlaceAModuleIsCalled, ::testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ThrowingBesideQuellor, EveryReplayIsSkippedThoughAnEarlierHandlerThrows)
{
    for (int goal = 0; goal < 5; ++goal) EXPECT_TRUE(QuellorSkipsAGoal()) << "goal " << goal;
    EXPECT_EQ(host->hooks().CountOwnedBy(thrower->id), 1) << "the thrower's hook stays, and throws again each time";
}

TEST_F(ThrowingBesideQuellor, UnloadingTheThrowerLeavesNothingOfIt)
{
    Play({"goal blue", "throwcommand", "throwValue 1", "openmenu throwerwindow", "openmenu settings", "frame",
          "throwlater"});
    const host::OwnerId owner = thrower->id;
    ASSERT_EQ(host->deferred().Pending(), 1);
    Play({"unload Thrower"});
    host->ForgetRecord();

    Play({"tick", "throwValue 2", "frame"});
    for (const char* gone : {"throwcommand", "openmenu throwerwindow"})
        EXPECT_FALSE(runner->RunLine(gone)) << gone << ": the console no longer knows it";
    EXPECT_EQ(ThrowerFaults(), 0);
    EXPECT_EQ(host->hooks().CountOwnedBy(owner), 0);
    EXPECT_EQ(host->console().CountOwnedBy(owner), 0);
    EXPECT_EQ(host->deferred().Pending(), 0);
    EXPECT_TRUE(QuellorSkipsAGoal());
}

// A handler that unhooks itself and then throws: the table is tidied once the
// dispatch is over, and what the handler held is released then.
TEST(EventHooksFaults, AHandlerThatUnhooksItselfAndThrowsIsReleasedAfterTheDispatch)
{
    host::Record record;
    host::ModuleFaults faults(record);
    host::EventHooks hooks(faults);
    auto held = std::make_shared<int>(1);
    std::weak_ptr<int> watch = held;
    int laterCalls = 0;
    hooks.Hook(1, nullptr, "E", [held = std::move(held), &hooks](ActorWrapper, void*, std::string) {
        hooks.Unhook(1, "E");
        throw std::runtime_error("after unhooking");
    });
    hooks.Hook(2, nullptr, "E", [&](ActorWrapper, void*, std::string) { ++laterCalls; });

    hooks.Dispatch("E", 0, nullptr);
    EXPECT_EQ(laterCalls, 1) << "the next handler still ran";
    EXPECT_TRUE(watch.expired()) << "the removed handler is destroyed once the dispatch is over";
    EXPECT_EQ(hooks.Count("E"), 1);
    EXPECT_EQ(record.Texts(RecordKind::ModuleFault).size(), 1u);

    hooks.Dispatch("E", 0, nullptr);
    EXPECT_EQ(laterCalls, 2);
}

}  // namespace
