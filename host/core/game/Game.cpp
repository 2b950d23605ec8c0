/*
 * Runs the simulated game's events and writes them to the record. A goal goes to the match's score
 * and then starts a replay, whose progress sits in lastReplay_; while it plays, further goals and
 * the match's end are refused. Hooked code can send "ReadyUp" back through RunGameCommand before
 * Dispatch returns, so state is set before each dispatch and the replay is looked at again
 * afterwards. Tick moves the clock, ages the replay by the same amount and then runs the deferred
 * calls.
 */
#include "Game.h"

#include <cstddef>
#include <cstdint>
#include <sstream>

#include "GameNames.h"

namespace host {

namespace {

std::string Seconds(double seconds)
{
    std::ostringstream text;
    text.precision(1);
    text << std::fixed << seconds << " s";
    return text.str();
}

const char* TeamName(int team)
{
    return team == 0 ? "blue" : "orange";
}

// The key-press function's parameter block: the key's name index is the
// 32-bit integer at byte offset 4.
struct KeyPressParams {
    std::int32_t controllerId = 0;
    std::int32_t keyNameIndex = 0;
    std::int32_t keyNameNumber = 0;
    std::uint8_t eventType = 0;  // pressed
    float amountDepressed = 1.0f;
    std::uint32_t gamepad = 0;
    std::uint32_t returnValue = 0;
};
static_assert(offsetof(KeyPressParams, keyNameIndex) == 4);

}  // namespace

Game::Game(Match& match, EventHooks& hooks, DeferredCalls& deferred, Record& record, GameOptions options)
    : match_(match), hooks_(hooks), deferred_(deferred), record_(record), options_(options)
{
}

void Game::StartMatch(int teamSize)
{
    // Comes before match_.Start so that the record shows the old replay's end ahead of the new
    // match.
    CutOffReplay("a new match started");
    match_.Start(teamSize);
    const std::string size = std::to_string(teamSize);
    record_.Add(RecordKind::Match, "",
                teamSize > 0 ? "match started, " + size + " against " + size
                             : "match started with only the local player (maximum team size " + size + ")");
}

bool Game::StopMatch()
{
    // Checked first, so a refused call leaves a replay that was started outside a match playing.
    if (!match_.InGame()) return false;
    CutOffReplay("the match was left");
    match_.Stop();
    record_.Add(RecordKind::Match, "", "left the match");
    return true;
}

void Game::CutOffReplay(const char* why)
{
    if (!ReplayPlaying()) return;
    lastReplay_.playing = false;
    lastReplay_.cutOff = true;
    record_.Add(RecordKind::Match, "", std::string("replay cut off after ") + Seconds(lastReplay_.playedSeconds) + ": " + why,
                kReplayCutOff);
}

void Game::Tick()
{
    clock_ += options_.tickSeconds;
    if (ReplayPlaying()) {
        lastReplay_.playedSeconds += options_.tickSeconds;
        // Repeated additions of 0.1 need not sum to exactly 3.0. The tolerance lets a default
        // replay end on its 30th tick instead of risking a 31st.
        if (lastReplay_.playedSeconds >= options_.replaySeconds - 1e-9) {
            EndReplay(false);
            record_.Add(RecordKind::Match, "", "replay played in full (" + Seconds(options_.replaySeconds) + ")",
                        kReplayPlayedInFull);
        }
    }
    // Runs last, so deferred calls see the new clock, and a "ReadyUp" among them finds a replay
    // that ended on this tick already over.
    deferred_.RunQueued();
}

bool Game::ScoreGoal(int team)
{
    if (!match_.InGame() || match_.Over() || ReplayPlaying()) return false;
    // Every team but 0 counts as orange. AddGoal looks only at the lowest bit, so without this
    // line a team of 2 would score for blue while TeamName said orange.
    team = team == 0 ? 0 : 1;
    match_.AddGoal(team);
    record_.Add(RecordKind::Match, "",
                std::string("goal for ") + TeamName(team) + ", " + std::to_string(match_.Score(0)) + " - " +
                    std::to_string(match_.Score(1)));
    PlayReplay();
    return true;
}

void Game::PlayReplay()
{
    StartReplay();
    // Hooked code may have ended the replay inside StartReplay, so the state is read afresh here.
    if (ReplayPlaying()) record_.Add(RecordKind::Match, "", "replay playing", kReplayPlaying);
    else record_.Add(RecordKind::Match, "", "replay skipped at once", kReplaySkipped);
}

void Game::StartReplay()
{
    // The defaults of ReplayOutcome have playing set, so this line alone makes the replay play. It
    // must precede the dispatch, or a "ReadyUp" from a hook would find no replay to skip.
    lastReplay_ = {};
    ++replayCount_;
    record_.Add(RecordKind::Event, "", kReplayStartEvent, kReplayStartEvent);
    startingReplay_ = true;
    hooks_.Dispatch(kReplayStartEvent, match_.CurrentGameState(), nullptr);
    startingReplay_ = false;
}

bool Game::EndMatch()
{
    if (!match_.InGame() || match_.Over() || ReplayPlaying()) return false;
    // The match is over before the hooks run, so a goal or a second end asked for from a hook is
    // refused.
    match_.End();
    record_.Add(RecordKind::Match, "",
                "match ended " + std::to_string(match_.Score(0)) + " - " + std::to_string(match_.Score(1)));
    record_.Add(RecordKind::Event, "", kMatchEndedEvent, kMatchEndedEvent);
    hooks_.Dispatch(kMatchEndedEvent, match_.CurrentGameState(), nullptr);
    return true;
}

bool Game::PlayerJoins(const std::string& name, std::uint8_t team)
{
    if (!match_.AddPlayer(name, team)) return false;
    record_.Add(RecordKind::Match, "", name + " joined " + TeamName(team));
    return true;
}

bool Game::PlayerLeaves(const std::string& name)
{
    if (!match_.RemovePlayer(name)) return false;
    record_.Add(RecordKind::Match, "", name + " left the match");
    return true;
}

void Game::PressKey(const GameKey& key)
{
    // The block lives on this call's stack, so the pointer handed to the hooks is good only until
    // PressKey returns.
    KeyPressParams params;
    params.keyNameIndex = key.nameIndex;
    record_.Add(RecordKind::Event, "", kKeyPressEvent + " (" + key.name + ")", kKeyPressEvent);
    hooks_.Dispatch(kKeyPressEvent, Match::kViewportClient, &params);
}

void Game::RunGameCommand(const std::string& module, const std::string& command)
{
    record_.Add(RecordKind::GameCommand, module, command, command);
    // Every command is recorded, but this is the only one that has an effect here.
    if (command != kReadyUpCommand) return;
    if (!ReplayPlaying()) {
        record_.Add(RecordKind::Match, "", "ReadyUp: no replay to skip");
        return;
    }
    EndReplay(true);
    // Skipped while it starts, ScoreGoal says "at once"; skipped later, even
    // before any game time has passed, it is reported here.
    if (!startingReplay_) record_.Add(RecordKind::Match, "", "replay skipped after " + Seconds(lastReplay_.playedSeconds), kReplaySkipped);
}

void Game::EndReplay(bool skipped)
{
    lastReplay_.playing = false;
    lastReplay_.skipped = skipped;
}

}  // namespace host
