// The toggle command and the match-end re-enable: the state table, and long
// random sequences checked against a small model of it.

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "HostFixture.h"

namespace {

using host::RecordKind;
using testsupport::QuellorHostTest;

const std::string kReplayHook = "Function GameEvent_Soccar_TA.ReplayPlayback.ShouldPlayReplay";
const std::string kMatchEndHook = "Function TAGame.GameEvent_Soccar_TA.EventMatchEnded";

enum class Skipping { OnWithCheck, Off, OnWithoutCheck };

// What the player and the game see of the plugin, in order.
std::vector<std::string> Actions(const host::Record& record)
{
    std::vector<std::string> actions;
    std::size_t toast = 0;
    for (const host::RecordEntry& entry : record.Entries()) {
        switch (entry.kind) {
        case RecordKind::GameCommand: actions.push_back("game " + entry.subject); break;
        case RecordKind::HookAdded: actions.push_back("hook+ " + entry.subject); break;
        case RecordKind::HookRemoved: actions.push_back("hook- " + entry.subject); break;
        case RecordKind::Toast: {
            const host::ToastRecord& shown = record.Toasts()[toast++];
            std::ostringstream text;
            text << "toast " << shown.text << " " << shown.duration;
            actions.push_back(text.str());
            break;
        }
        default: break;
        }
    }
    return actions;
}

class ToggleStates : public QuellorHostTest {
protected:
    void Enter(Skipping state, bool matchEndHook)
    {
        if (matchEndHook || state == Skipping::OnWithoutCheck) Play({"skipEnableCheckbox 1"});
        if (state != Skipping::OnWithCheck) Play({"togglequellor"});
        if (state == Skipping::OnWithoutCheck) Play({"end", "start 3"});
        if (!matchEndHook && state == Skipping::OnWithoutCheck) Play({"skipEnableCheckbox 0"});
        ClearRecord();
    }

    // Tells the three states apart by a goal with a teammate missing and the
    // teammate check on, in a new match; the probe changes no skipping state.
    Skipping Probe()
    {
        Play({"start 3", "skipMissingCheckbox 1", "leave Blue1"});
        ClearRecord();
        Play({"goal blue"});
        const bool skipped = LastReplaySkipped();
        const bool toast = !ToastTexts().empty();
        Play({"join Blue1 blue", "skipMissingCheckbox 0"});
        if (skipped) return Skipping::OnWithoutCheck;
        return toast ? Skipping::OnWithCheck : Skipping::Off;
    }
};

struct TransitionRow {
    const char* name;
    Skipping from;
    bool matchEndHook;
    std::string event;
    std::vector<std::string> actions;
    Skipping to;
};

void PrintTo(const TransitionRow& row, std::ostream* out) { *out << row.name; }

const TransitionRow kTransitions[] = {
    {"ToggleFromOnWithCheck", Skipping::OnWithCheck, false, "togglequellor",
     {"hook- " + kReplayHook, "toast Auto Skipping is now disabled! 2"}, Skipping::Off},
    {"ToggleFromOnWithoutCheck", Skipping::OnWithoutCheck, true, "togglequellor",
     {"hook- " + kReplayHook, "toast Auto Skipping is now disabled! 2"}, Skipping::Off},
    {"ToggleWithArgumentsFromOff", Skipping::Off, false, "togglequellor some args",
     {"game ReadyUp", "toast Auto Skipping is now enabled! 2", "hook+ " + kReplayHook}, Skipping::OnWithCheck},
    {"MatchEndFromOffWithHook", Skipping::Off, true, "end",
     {"toast Auto Skipping is re-enabled! 5", "hook+ " + kReplayHook}, Skipping::OnWithoutCheck},
    {"MatchEndFromOffWithoutHook", Skipping::Off, false, "end", {}, Skipping::Off},
    {"MatchEndFromOnWithCheck", Skipping::OnWithCheck, true, "end", {}, Skipping::OnWithCheck},
    {"MatchEndFromOnWithoutCheck", Skipping::OnWithoutCheck, true, "end", {}, Skipping::OnWithoutCheck},
    {"ReenableOnWhileOff", Skipping::Off, false, "skipEnableCheckbox 1", {"hook+ " + kMatchEndHook}, Skipping::Off},
    {"ReenableOnAgainHooksAgain", Skipping::OnWithCheck, true, "skipEnableCheckbox 1", {"hook+ " + kMatchEndHook},
     Skipping::OnWithCheck},
    {"ReenableOffWhileOff", Skipping::Off, true, "skipEnableCheckbox 0", {"hook- " + kMatchEndHook},
     Skipping::Off},
    {"ReenableOffWhileOnWithoutCheck", Skipping::OnWithoutCheck, true, "skipEnableCheckbox 0",
     {"hook- " + kMatchEndHook}, Skipping::OnWithoutCheck},
};

class ToggleTransition : public ToggleStates, public ::testing::WithParamInterface<TransitionRow> {};

TEST_P(ToggleTransition, ActsInOrderAndLeadsToItsState)
{
    const TransitionRow& row = GetParam();
    Enter(row.from, row.matchEndHook);
    ASSERT_EQ(Probe(), row.from) << "set-up";
    ClearRecord();
    Play({row.event});
    EXPECT_EQ(Actions(host->record()), row.actions);
    EXPECT_EQ(Probe(), row.to);
}

INSTANTIATE_TEST_SUITE_P(StateTable, ToggleTransition, ::testing::ValuesIn(kTransitions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToggleStates, TheMatchEndHookStaysAfterItFires)
{
    Play({"skipEnableCheckbox 1"});
    for (int match = 0; match < 3; ++match) {
        Play({"togglequellor", "end"});
        EXPECT_EQ(Probe(), Skipping::OnWithoutCheck) << "match " << match;
    }
    EXPECT_EQ(host->hooks().Count(kMatchEndHook), 1);
}

TEST_F(ToggleStates, TwoTogglesAfterAReenableBringTheCheckBack)
{
    Enter(Skipping::OnWithoutCheck, true);
    Play({"togglequellor", "togglequellor"});
    EXPECT_EQ(Probe(), Skipping::OnWithCheck);
}

// A reference model of the toggle and re-enable, checked step by step
// against the module over random sequences.
struct SkipModel {
    bool enabled = true;
    bool checked = true;
    bool matchEndHook = false;
    bool holdBackWhenShort = false;
    bool teamShort = false;
};

struct Expected {
    std::vector<std::string> gameCommands;
    std::vector<std::string> toasts;
    bool replayPlayed = false;
};

Expected TakeStep(SkipModel& model, int event, std::string& line)
{
    Expected expected;
    switch (event) {
    case 0:
        line = "togglequellor";
        if (model.enabled) {
            expected.toasts = {"Auto Skipping is now disabled!"};
            model.enabled = false;
        } else {
            expected.gameCommands = {"ReadyUp"};
            expected.toasts = {"Auto Skipping is now enabled!"};
            model.enabled = model.checked = true;
        }
        break;
    case 1:
        // The match ends and the next one starts with a full team.
        line = "end";
        model.teamShort = false;
        if (model.matchEndHook && !model.enabled) {
            expected.toasts = {"Auto Skipping is re-enabled!"};
            model.enabled = true;
            model.checked = false;
        }
        break;
    case 2:
    case 3:
        model.matchEndHook = event == 2;
        line = std::string("skipEnableCheckbox ") + (model.matchEndHook ? "1" : "0");
        break;
    case 4:
    case 5:
        model.holdBackWhenShort = event == 4;
        line = std::string("skipMissingCheckbox ") + (model.holdBackWhenShort ? "1" : "0");
        break;
    case 6:
        line = model.teamShort ? "join Blue1 blue" : "leave Blue1";
        model.teamShort = !model.teamShort;
        break;
    default:
        line = "goal blue";
        if (!model.enabled) {
            expected.replayPlayed = true;
        } else if (model.checked && model.holdBackWhenShort && model.teamShort) {
            expected.toasts = {"Not skipping because teammate is missing!"};
            expected.replayPlayed = true;
        } else {
            expected.gameCommands = {"ReadyUp"};
        }
        break;
    }
    return expected;
}

TEST(ToggleModel, RandomSequencesMatchTheModel)
{
    constexpr int kSequences = 150;
    constexpr int kSteps = 60;
    for (unsigned seed = 1; seed <= kSequences; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " (replay with this seed to see the sequence)");
        const auto sandbox = testsupport::SandboxBuilder().Build();
        ASSERT_NE(sandbox->module, nullptr) << sandbox->loadError;
        host::Host& host = *sandbox->host;
        host::ScriptRunner& runner = *sandbox->runner;

        std::mt19937 random(seed);
        std::uniform_int_distribution<int> events(0, 9);  // goals are the most common step
        SkipModel model;
        std::vector<std::string> played;
        for (int step = 0; step < kSteps; ++step) {
            std::string line;
            const Expected expected = TakeStep(model, events(random), line);
            played.push_back(line);
            host.ForgetRecord();
            const long replaysBefore = host.game().ReplayCount();
            ASSERT_TRUE(runner.RunLine(line)) << line;

            std::vector<std::string> toasts;
            for (const host::ToastRecord& toast : host.record().Toasts()) toasts.push_back(toast.text);
            const bool played_in_full = host.game().ReplayCount() > replaysBefore && !host.game().LastReplay()->skipped;
            const auto context = [&] {
                std::string text = "after:";
                for (const std::string& earlier : played) text += "\n  " + earlier;
                return text;
            };
            ASSERT_EQ(host.record().Subjects(RecordKind::GameCommand), expected.gameCommands) << context();
            ASSERT_EQ(toasts, expected.toasts) << context();
            ASSERT_EQ(played_in_full, expected.replayPlayed) << context();
            if (line == "end") {
                ASSERT_TRUE(runner.RunLine("start 3"));
            }
        }
    }
}

}  // namespace
