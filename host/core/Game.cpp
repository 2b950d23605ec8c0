/*
 * Moves a simulated match forward: a tick adds a fixed step to the clock and to a playing replay,
 * then runs the deferred calls. Goals, the match end and key presses are written to the record
 * first and then dispatched to the hooks, so hooked code runs inside those calls. A module can
 * answer from there through RunGameCommand, which may end the replay before ScoreGoal has
 * returned. Replay state therefore has to be read again after a dispatch.
 */
#include "Game.h"

#include <cstddef>
#include <cstdint>
#include <sstream>

#include "GameNames.h"

namespace host {

namespace {

// Fixed notation makes the precision count decimals instead of significant digits: 12.34 gives
// "12.3 s".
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
// Hooked code finds the index by its byte offset, so a field added or moved ahead of it must stop
// the build.
static_assert(offsetof(KeyPressParams, keyNameIndex) == 4);

}  // namespace

Game::Game(Match& match, EventHooks& hooks, DeferredCalls& deferred, Record& record, GameOptions options)
    : match_(match), hooks_(hooks), deferred_(deferred), record_(record), options_(options)
{
}

void Game::Tick()
{
    clock_ += options_.tickSeconds;
    if (ReplayPlaying()) {
        lastReplay_.playedSeconds += options_.tickSeconds;
        // Adding 0.1 repeatedly is not exact; the tolerance lets the thirtieth tick end a 3.0
        // second replay even when the sum falls a hair short.
        if (lastReplay_.playedSeconds >= options_.replaySeconds - 1e-9) {
            EndReplay(false);
            record_.Add(RecordKind::Match, "", "replay played in full (" + Seconds(options_.replaySeconds) + ")");
        }
    }
    // Last, so that deferred calls see the advanced clock and a replay that ended on this tick as
    // ended.
    deferred_.RunQueued();
}

bool Game::ScoreGoal(int team)
{
    if (match_.Over() || ReplayPlaying()) return false;
    // Any team number but 0 counts as orange, so 7 scores for team 1.
    team = team == 0 ? 0 : 1;
    match_.AddGoal(team);
    record_.Add(RecordKind::Match, "",
                std::string("goal for ") + TeamName(team) + ", " + std::to_string(match_.Score(0)) + " - " +
                    std::to_string(match_.Score(1)));
    StartReplay();
    // Asked after StartReplay, because a handler may have sent "ReadyUp" during the dispatch and
    // ended the replay already.
    record_.Add(RecordKind::Match, "", ReplayPlaying() ? "replay playing" : "replay skipped at once");
    return true;
}

void Game::StartReplay()
{
    // Reset before the dispatch: a handler that skips the replay writes into the new outcome, and
    // nothing here overwrites it afterwards.
    lastReplay_ = {};
    ++replayCount_;
    record_.Add(RecordKind::Event, "", kReplayStartEvent, kReplayStartEvent);
    hooks_.Dispatch(kReplayStartEvent, match_.CurrentGameState(), nullptr);
}

bool Game::EndMatch()
{
    if (match_.Over() || ReplayPlaying()) return false;
    // The match ends before the dispatch, so that handlers look at one that is over.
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
    // The name is used again after the removal, so it must not refer to the string inside the
    // player's own record.
    if (!match_.RemovePlayer(name)) return false;
    record_.Add(RecordKind::Match, "", name + " left the match");
    return true;
}

bool Game::PressKey(const std::string& keyName, std::string* error)
{
    if (!match_.IsKeyName(keyName)) {
        if (error) *error = "Unknown key: " + keyName;
        return false;
    }
    // The block is a local, so the pointer handed to the hooks is good only until this call
    // returns.
    KeyPressParams params;
    params.keyNameIndex = *match_.IndexOfName(keyName);
    record_.Add(RecordKind::Event, "", kKeyPressEvent + " (" + keyName + ")", kKeyPressEvent);
    hooks_.Dispatch(kKeyPressEvent, Match::kViewportClient, &params);
    return true;
}

void Game::RunGameCommand(const std::string& module, const std::string& command)
{
    record_.Add(RecordKind::GameCommand, module, command, command);
    if (command != kReadyUpCommand) return;
    if (!ReplayPlaying()) {
        record_.Add(RecordKind::Match, "", "ReadyUp: no replay to skip");
        return;
    }
    EndReplay(true);
    // EndReplay changes just the two flags, so the time played can still be read here.
    const double played = lastReplay_.playedSeconds;
    // Nothing played means the skip came from within the start event; ScoreGoal writes the entry
    // for that case.
    if (played > 1e-9) record_.Add(RecordKind::Match, "", "replay skipped after " + Seconds(played));
}

void Game::EndReplay(bool skipped)
{
    lastReplay_.playing = false;
    lastReplay_.skipped = skipped;
}

}  // namespace host
