// The one game loop and the match verbs every caller uses: a replay skipped
// before any game time has passed is reported like any other, a replay
// playing does not outlive its match, starting or ending a match is
// recorded once whoever asks for it, and ticks and frames run in the order
// of their times.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "GuiPass.h"
#include "HostFixture.h"
#include "PlayerInput.h"

namespace {

using host::RecordKind;
using testsupport::QuellorHostTest;

long Count(const std::vector<std::string>& subjects, const std::string& subject)
{
    return std::count(subjects.begin(), subjects.end(), subject);
}

// Skipping switched on again while a replay plays skips it there and then,
// and says so, however little of it has played.
class SkipWhileItPlays : public QuellorHostTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SkipWhileItPlays, TheSkipIsReported)
{
    Play({"togglequellor", "goal blue", GetParam()});
    ASSERT_TRUE(host->game().ReplayPlaying());
    ClearRecord();
    Play({"togglequellor", "wait 3"});
    EXPECT_EQ(GameCommands(), std::vector<std::string>{"ReadyUp"});
    EXPECT_EQ(Count(host->record().Subjects(RecordKind::Match), host::kReplaySkipped), 1);
    EXPECT_EQ(Count(host->record().Subjects(RecordKind::Match), host::kReplayPlayedInFull), 0);
    ASSERT_NE(host->game().LastReplay(), nullptr);
    EXPECT_TRUE(host->game().LastReplay()->skipped);
}

INSTANTIATE_TEST_SUITE_P(AfterAWaitOf, SkipWhileItPlays, ::testing::Values("wait 0", "tick 0", "wait 0.1", "wait 1.5"));

struct LeaveCase {
    const char* name;
    std::vector<std::string> lines;  // while the replay plays
};

void PrintTo(const LeaveCase& c, std::ostream* out) { *out << c.name; }

class ReplayAndTheMatch : public QuellorHostTest, public ::testing::WithParamInterface<LeaveCase> {};

// A replay playing when the match is left or a new one starts is cut off:
// it is never "played in full" in the next match, and the next goal's
// replay starts at once.
TEST_P(ReplayAndTheMatch, ANewMatchCutsTheReplayOff)
{
    Play({"togglequellor", "goal blue", "wait 1"});
    ASSERT_TRUE(host->game().ReplayPlaying());
    ClearRecord();
    Play(GetParam().lines);
    EXPECT_FALSE(host->game().ReplayPlaying());
    ASSERT_NE(host->game().LastReplay(), nullptr);
    EXPECT_TRUE(host->game().LastReplay()->cutOff);
    EXPECT_NEAR(host->game().LastReplay()->playedSeconds, 1.0, 1e-9);
    Play({"wait 5"});
    EXPECT_EQ(Count(host->record().Subjects(RecordKind::Match), host::kReplayPlayedInFull), 0);
    EXPECT_EQ(Count(host->record().Subjects(RecordKind::Match), host::kReplayCutOff), 1);
    EXPECT_NEAR(host->game().LastReplay()->playedSeconds, 1.0, 1e-9) << "it played no more";

    const double before = host->game().Clock();
    Play({"start 3", "goal blue"});
    EXPECT_EQ(host->game().Clock(), before) << "no replay was waited for";
    EXPECT_EQ(host->game().ReplayCount(), 2);
}

const LeaveCase kLeaveCases[] = {
    {"StopThenStart", {"stop", "start 3"}},
    {"Stop", {"stop"}},
    {"Start", {"start 2"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReplayAndTheMatch, ::testing::ValuesIn(kLeaveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A replay line starts a replay as a goal does, with no goal: the module
// hears of it (Quellor skips it), the score stays, and it takes no words.
TEST_F(QuellorHostTest, AReplayLineStartsAReplayWithNoGoal)
{
    ClearRecord();
    Play({"replay", "replay"});
    EXPECT_EQ(GameCommands(), (std::vector<std::string>{"ReadyUp", "ReadyUp"}));
    EXPECT_EQ(host->game().ReplayCount(), 2);
    EXPECT_EQ(host->match().Score(0), 0);
    EXPECT_EQ(host->match().Score(1), 0);
    PlayRefused({"replay blue"});
    EXPECT_EQ(host->game().ReplayCount(), 2);
}

// A GUI pass draws the loop's frames while it lives, and leaves the loop
// when it goes: game time after it draws nothing.
TEST_F(QuellorHostTest, AGuiPassLeavesTheLoopWhenItGoes)
{
    {
        host::GuiPass pass(*host);
        EXPECT_EQ(host->loop().AttachedFrames(), &pass);
        Play({"wait 0.1"});
    }
    EXPECT_EQ(host->loop().AttachedFrames(), nullptr);
    const long frames = host->loop().FramesDrawn();
    Play({"wait 1"});
    EXPECT_EQ(host->loop().FramesDrawn(), frames);
}

// A host hands the modules its pictures while it lives, and takes them back
// when it goes: a module left with them would read a host that is gone.
TEST(HostLifetime, TheImageServicesGoWithTheirHost)
{
    {
        const auto sandbox = testsupport::SandboxBuilder().WithoutModule().Build();
        EXPECT_EQ(pluginsdk::InstalledImageServices(), &sandbox->host->images());
    }
    EXPECT_EQ(pluginsdk::InstalledImageServices(), nullptr);
}

struct VerbCase {
    const char* name;
    std::vector<std::string> lines;
    long starts;
    long ends;
    long leaves;
    std::vector<std::string> replays;  // how the replays went (ReplayOutcomes)
};

void PrintTo(const VerbCase& c, std::ostream* out) { *out << c.name; }

class MatchVerbs : public QuellorHostTest, public ::testing::WithParamInterface<VerbCase> {};

// Each caller reaches the match through the game's verbs, and each verb is
// recorded once: "match started", "match ended", "left the match".
TEST_P(MatchVerbs, EachIsRecordedOnce)
{
    ClearRecord();
    Play(GetParam().lines);
    const std::vector<std::string> texts = host->record().Texts(RecordKind::Match);
    const auto count = [&](const char* prefix) {
        return std::count_if(texts.begin(), texts.end(),
                             [&](const std::string& text) { return text.rfind(prefix, 0) == 0; });
    };
    EXPECT_EQ(count("match started"), GetParam().starts);
    EXPECT_EQ(count("match ended"), GetParam().ends);
    EXPECT_EQ(count("left the match"), GetParam().leaves);
    EXPECT_EQ(ReplayOutcomes(), GetParam().replays);
}

const VerbCase kVerbCases[] = {
    {"ScriptStart", {"start 2"}, 1, 0, 0, {}},
    {"ScriptStop", {"stop"}, 0, 0, 1, {}},
    {"ScriptEnd", {"end"}, 0, 1, 0, {}},
    {"PanelEndMatchStartsTheNext", {"panel End match"}, 1, 1, 0, {}},
    {"PanelTwice", {"panel End match", "panel End match"}, 2, 2, 0, {}},
    // Ending a match while a replay plays waits for the replay to end, as
    // the game does: it is played in full, never cut off, and the match
    // then ends.
    {"ScriptEndWhileAReplayPlays", {"togglequellor", "goal blue", "end"}, 0, 1, 0,
     {host::kReplayPlaying, host::kReplayPlayedInFull}},
    // The panel's "End match" runs "end": the replay is played out, the
    // match ends, and the next starts.
    {"PanelEndMatchWhileAReplayPlays", {"togglequellor", "goal blue", "panel End match"}, 1, 1, 0,
     {host::kReplayPlaying, host::kReplayPlayedInFull}},
    {"PanelEndMatchThenANewMatch", {"togglequellor", "goal blue", "panel End match", "start 2", "wait 4"}, 2, 1, 0,
     {host::kReplayPlaying, host::kReplayPlayedInFull}},
};

INSTANTIATE_TEST_SUITE_P(Cases, MatchVerbs, ::testing::ValuesIn(kVerbCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A frame source that notes, for each frame, how many ticks the game had
// run by then; it leaves the loop when it goes.
class TicksSeenByFrames : public host::FrameSource {
public:
    TicksSeenByFrames(testsupport::GameRooms& rooms, double frameSeconds) : rooms_(rooms)
    {
        rooms_.loop.AttachFrames(this, frameSeconds);
    }
    ~TicksSeenByFrames() { rooms_.loop.AttachFrames(nullptr); }
    void DrawFrame(double) override
    {
        seen.push_back(std::lround(rooms_.game.Clock() / rooms_.game.Options().tickSeconds));
    }
    std::vector<long> seen;

private:
    testsupport::GameRooms& rooms_;
};

struct FrameCase {
    const char* name;
    double frameSeconds;  // the ticks are 0.1 s apart
    double seconds;       // the game time that passes
    std::vector<long> ticksSeen;  // by each frame, in order
};

void PrintTo(const FrameCase& c, std::ostream* out) { *out << c.name; }

class TicksAndFrames : public ::testing::TestWithParam<FrameCase> {};

// Ticks and frames run in the order of their times; a frame due on the same
// microsecond as a tick comes after it, and shows the game as that tick
// left it.
TEST_P(TicksAndFrames, RunInTimeOrderTheTickFirstOnTheSameMicrosecond)
{
    testsupport::GameRooms rooms;
    TicksSeenByFrames frames(rooms, GetParam().frameSeconds);
    rooms.loop.Advance(GetParam().seconds);
    EXPECT_EQ(frames.seen, GetParam().ticksSeen);
}

const FrameCase kFrameCases[] = {
    {"AFrameOnEveryTick", 0.1, 0.3, {1, 2, 3}},
    {"AFrameOnEveryOtherTick", 0.2, 0.6, {2, 4, 6}},
    {"TwoFramesToATick", 0.05, 0.3, {0, 1, 1, 2, 2, 3}},
    {"FramesBetweenTheTicksOnly", 0.03, 0.15, {0, 0, 0, 1, 1}},
};

INSTANTIATE_TEST_SUITE_P(Cases, TicksAndFrames, ::testing::ValuesIn(kFrameCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MatchVerbsOfTheBuilder, TheTestsBuilderStartsItsMatchThroughTheGame)
{
    const auto sandbox = testsupport::SandboxBuilder().WithoutModule().WithMatch(2).Build();
    EXPECT_EQ(sandbox->host->record().Texts(RecordKind::Match), std::vector<std::string>{"match started, 2 against 2"});
}

}  // namespace

namespace {

struct NoMatchCase {
    const char* name;
    bool everStarted;                 // a match started and was left, or none ever was
    std::vector<std::string> before;  // after the match was left
};

void PrintTo(const NoMatchCase& c, std::ostream* out) { *out << c.name; }

class WithNoMatchOn : public ::testing::TestWithParam<NoMatchCase> {};

// With no match on, every line that acts on a match is refused before it
// does anything: no goal, no replay, no end, no player, nothing left. Its
// reason alone is in the transcript.
TEST_P(WithNoMatchOn, EveryMatchLineIsRefusedWithItsReasonAlone)
{
    const std::string reason = host::kNoMatchOn;
    for (const char* line : {"goal blue", "goal orange", "end", "stop", "leave Orange1", "leave You", "join Blue9 blue"}) {
        testsupport::SandboxBuilder builder;
        if (!GetParam().everStarted) builder.WithoutMatch();
        const auto sandbox = builder.Build();
        ASSERT_NE(sandbox->module, nullptr) << sandbox->loadError;
        std::string error;
        if (GetParam().everStarted) {
            ASSERT_TRUE(sandbox->Play({"togglequellor", "goal blue", "stop"}, &error)) << error;
        }
        ASSERT_TRUE(sandbox->Play(GetParam().before, &error)) << error;
        sandbox->host->ForgetRecord();
        const long replays = sandbox->host->game().ReplayCount();

        EXPECT_FALSE(sandbox->runner->RunLine(line, &error)) << line;
        EXPECT_EQ(error, reason) << line;
        std::vector<std::string> transcript;
        for (const host::RecordEntry& entry : sandbox->host->record().Entries()) transcript.push_back(host::FormatEntry(entry));
        EXPECT_EQ(transcript, std::vector<std::string>{host::FormatEntry({RecordKind::ConsoleOutput, "", reason, ""})})
            << line;
        EXPECT_EQ(sandbox->host->game().ReplayCount(), replays) << line;
        EXPECT_FALSE(sandbox->host->match().InGame()) << line;
        EXPECT_EQ(sandbox->host->hooks().Count(host::kMatchEndedEvent), 0) << line;
    }
}

const NoMatchCase kNoMatchCases[] = {
    {"AfterStop", true, {}},
    {"AfterStopAndAWait", true, {"wait 4"}},
    {"NeverStarted", false, {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, WithNoMatchOn, ::testing::ValuesIn(kNoMatchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Outside a match a replay still plays as the game plays one, with no
// game state for modules to find; a match line after it is still refused.
TEST(ReplayWithNoMatchOn, PlaysWithNoGoalAndNoGameState)
{
    const auto sandbox = testsupport::SandboxBuilder().WithoutMatch().Build();
    std::string error;
    ASSERT_TRUE(sandbox->Play({"togglequellor", "replay"}, &error)) << error;
    EXPECT_TRUE(sandbox->host->game().ReplayPlaying());
    EXPECT_EQ(sandbox->host->match().Score(0) + sandbox->host->match().Score(1), 0);
    ASSERT_TRUE(sandbox->Play({"replay"}, &error)) << error;
    EXPECT_EQ(sandbox->host->game().ReplayCount(), 2) << "the first played out first";
    EXPECT_FALSE(sandbox->runner->RunLine("goal blue"));
}

}  // namespace
