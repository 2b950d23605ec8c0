// Whether a goal replay is skipped, from the player's side: the match as it
// stands, the option, and what the game and the player see.

#include <gtest/gtest.h>

#include "HostFixture.h"

namespace {

using testsupport::QuellorHostTest;

// Plays each table row as script lines against the hosted plugin and judges the replay decision by
// its effects: commands sent, toasts shown and outcomes recorded. A row's setup alters the match
// that the fixture has already begun; the record is then cleared and the replay line played twice,
// so a decision that holds only once, or acts twice, shows up. A separate test flips the option
// between goals.
struct ReplayCase {
    const char* name;
    bool holdBackWhenShort;
    std::vector<std::string> setup;  // script lines before the goal
    bool skipped;
    // What starts each replay: a goal, or with no match on a replay alone
    // (the game asks with no game state).
    const char* replayLine = "goal blue";
};

// The rows count on a three-a-side match with You, Blue1 and Blue2 on blue. Without Blue2, two of
// three are present and the replay plays; with Extra there are four, and it is skipped.
const ReplayCase kReplayCases[] = {
    {"OptionOffSkipsWithATeammateMissing", false, {"leave Blue1"}, true},
    {"OptionOffSkipsWithNoGame", false, {"stop"}, true, "replay"},
    {"FullTeamSkips", true, {}, true},
    {"OneAgainstOneSkips", true, {"start 1"}, true},
    {"OneTeammateMissingPlays", true, {"leave Blue2"}, false},
    {"AloneInAThreeTeamPlays", true, {"leave Blue1", "leave Blue2"}, false},
    {"MoreThanAFullTeamSkips", true, {"join Extra blue"}, true},
    {"OtherTeamShortStillSkips", true, {"leave Orange1", "leave Orange2"}, true},
    {"OtherTeamsPlayersNeverCount", true, {"leave Blue1", "join O4 orange", "join O5 orange", "join O6 orange"}, false},
    {"MaxTeamSizeZeroSkips", true, {"start 0"}, true},
    {"MaxTeamSizeNegativeSkips", true, {"start -1"}, true},
    {"NoGameSkips", true, {"stop"}, true, "replay"},
    {"ATeammateWhoChangedSidesIsMissing", true, {"leave Blue1", "join Blue1 orange"}, false},
    {"ATeammateWhoCameBackCounts", true, {"leave Blue1", "join Blue1 blue"}, true},
    {"ANewFullGameAfterAShortOneSkips", true, {"leave Blue1", "stop", "start 3"}, true},
    // Without the local player's record its team reads as blue, whose players present are counted.
    {"NoLocalPlayerRecordPlays", true, {"leave You"}, false},
    {"NoLocalPlayerRecordWithBlueFilledSkips", true, {"leave You", "join Blue3 blue"}, true},
    {"NoLocalPlayerRecordOptionOffSkips", false, {"leave You"}, true},
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in
// failures.
void PrintTo(const ReplayCase& c, std::ostream* out) { *out << c.name; }

class ReplayDecision : public QuellorHostTest, public ::testing::WithParamInterface<ReplayCase> {};

TEST_P(ReplayDecision, SkipsOrPlaysWithTheToast)
{
    const ReplayCase& c = GetParam();
    Play({std::string("skipMissingCheckbox ") + (c.holdBackWhenShort ? "1" : "0")});
    Play(c.setup);
    // Clearing comes after the setup, so the exact lists compared below hold only what the two
    // replays cause.
    ClearRecord();
    // Setup lines may query the game too, so only the growth from here counts.
    const long queriesBefore = host->counters().gameObjectQueries;

    for (int goal = 0; goal < 2; ++goal) Play({c.replayLine});

    if (c.skipped) {
        // One ReadyUp for each replay; a repeated command would lengthen the list.
        EXPECT_EQ(GameCommands(), (std::vector<std::string>{"ReadyUp", "ReadyUp"}));
        EXPECT_TRUE(ToastTexts().empty());
        EXPECT_TRUE(LastReplaySkipped());
        EXPECT_EQ(ReplayOutcomes(), (std::vector<std::string>{host::kReplaySkipped, host::kReplaySkipped}))
            << "each replay is recorded as skipped, once";
    } else {
        EXPECT_TRUE(GameCommands().empty());
        EXPECT_EQ(ToastTexts(), (std::vector<std::string>{"Not skipping because teammate is missing!",
                                                          "Not skipping because teammate is missing!"}));
        const host::ToastRecord& toast = host->record().Toasts().front();
        EXPECT_EQ(toast.title, "Quellor");
        EXPECT_EQ(toast.texture, "quellor_logo");
        EXPECT_FLOAT_EQ(toast.duration, 5.0f);
        EXPECT_EQ(toast.toastType, 0);
        EXPECT_FLOAT_EQ(toast.width, 290.0f);
        EXPECT_FLOAT_EQ(toast.height, 60.0f);
        EXPECT_FALSE(LastReplaySkipped());
        // The second goal waited for the first replay to end.
        EXPECT_EQ(ReplayOutcomes(),
                  (std::vector<std::string>{host::kReplayPlaying, host::kReplayPlayedInFull, host::kReplayPlaying}));
    }
    if (!c.holdBackWhenShort) {
        EXPECT_EQ(host->counters().gameObjectQueries, queriesBefore) << "with the option off the game is not asked";
    }
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ReplayDecision, ::testing::ValuesIn(kReplayCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuellorHostTest, OptionChangeAppliesFromTheNextReplay)
{
    // Blue is short throughout, so only the option decides: the first goal is skipped under the
    // initial setting, the second plays with a toast, the third is skipped again. That makes two
    // commands and one toast.
    Play({"leave Blue1", "goal blue", "skipMissingCheckbox 1", "goal blue", "skipMissingCheckbox 0", "goal blue"});
    EXPECT_EQ(GameCommands(), (std::vector<std::string>{"ReadyUp", "ReadyUp"}));
    EXPECT_EQ(ToastTexts().size(), 1u);
}

}  // namespace
