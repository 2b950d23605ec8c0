#pragma once
// The simulated game around the match: its clock and tick, goals and their
// replays, the end of a match, key presses and the game commands modules
// send. Each game event runs the hooked game function (GameNames.h) through
// the event hooks.

#include <cstdint>
#include <functional>
#include <string>

#include "DeferredCalls.h"
#include "EventHooks.h"
#include "Match.h"
#include "Record.h"

namespace host {

struct GameOptions {
    double tickSeconds = 0.1;
    double replaySeconds = 3.0;
};

// The subjects of the match records that tell how a replay went.
inline constexpr char kReplayPlaying[] = "replay playing";
inline constexpr char kReplaySkipped[] = "replay skipped";
inline constexpr char kReplayPlayedInFull[] = "replay played in full";
inline constexpr char kReplayCutOff[] = "replay cut off";

// Why a line that acts on a match does nothing with no match on.
inline constexpr char kNoMatchOn[] = "No match on: start one with start TEAMSIZE";

// A goal's replay: playing until "ReadyUp" ends it or its length has passed.
struct ReplayOutcome {
    bool playing = true;
    bool skipped = false;        // ended by "ReadyUp"
    bool cutOff = false;         // ended by leaving the match or starting a new one
    double playedSeconds = 0.0;  // game time it has played
};

// What a module's session may see of the game and ask of it (the match it
// reads directly, ModuleServices.h).
class GameAccess {
public:
    virtual double Clock() const = 0;
    // A game command from a module ("ReadyUp").
    virtual void RunGameCommand(const std::string& module, const std::string& command) = 0;
    // A toast goes up on the screen (the record logs it apart).
    virtual void ShowToast(const ToastRecord& toast) = 0;

protected:
    ~GameAccess() = default;
};

class Game : public GameAccess {
public:
    Game(Match& match, EventHooks& hooks, DeferredCalls& deferred, Record& record, GameOptions options);

    // The match verbs every caller uses (script, panel, window, tests): each
    // is recorded here, once. A new match (see Match::Start) or leaving the
    // match cuts off the replay playing, as the game does: it is not played
    // on into the next match.
    // With no match on (none started, or left), the verbs that act on one
    // (StopMatch, ScoreGoal, EndMatch, PlayerJoins, PlayerLeaves) do
    // nothing and return false: there is no game to act on.
    void StartMatch(int teamSize);
    bool StopMatch();
    bool MatchOn() const { return match_.InGame(); }

    // Advances game time one tick (the replay playing goes on), then runs
    // the deferred calls.
    void Tick();
    // A goal, then its replay (PlayReplay). False, with nothing done, while
    // a replay plays, once the match is over or with no match on.
    bool ScoreGoal(int team);
    // A replay starts (StartReplay) and whether it plays on is recorded; as
    // after a goal, or outside a match (where modules find no game state).
    // Called while no replay plays (see ReplayPlaying).
    void PlayReplay();
    // A replay starts, and the game asks whether to play it: the replay-start
    // function runs. The replay then plays on in game time, as ticks come,
    // until "ReadyUp" ends it.
    void StartReplay();
    // The match ends; false while a replay plays, if it is over already or
    // with no match on.
    bool EndMatch();
    // A player joins a team (0 blue, 1 orange) or leaves; false, with
    // nothing done, where Match refuses it.
    bool PlayerJoins(const std::string& name, std::uint8_t team);
    bool PlayerLeaves(const std::string& name);
    // The game handles a key press: the key-press function runs.
    void PressKey(const GameKey& key);

    // GameAccess
    double Clock() const override { return clock_; }
    void RunGameCommand(const std::string& module, const std::string& command) override;
    void ShowToast(const ToastRecord& toast) override
    {
        if (screen) screen(toast);
    }

    // Where toasts go up: the GUI pass while one runs, else nowhere.
    std::function<void(const ToastRecord&)> screen;

    bool ReplayPlaying() const { return replayCount_ > 0 && lastReplay_.playing; }
    // How many replays have started, and the last of them (which may be
    // playing); null before the first.
    long ReplayCount() const { return replayCount_; }
    const ReplayOutcome* LastReplay() const { return replayCount_ > 0 ? &lastReplay_ : nullptr; }
    const GameOptions& Options() const { return options_; }

private:
    void EndReplay(bool skipped);
    void CutOffReplay(const char* why);

    Match& match_;
    EventHooks& hooks_;
    DeferredCalls& deferred_;
    Record& record_;
    GameOptions options_;
    double clock_ = 0.0;
    long replayCount_ = 0;
    ReplayOutcome lastReplay_;
    // While the replay-start function runs: a "ReadyUp" then skips the
    // replay at once, which ScoreGoal reports; any later one is reported
    // where it comes, also at 0 s.
    bool startingReplay_ = false;
};

}  // namespace host
