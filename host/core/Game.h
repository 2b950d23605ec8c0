#pragma once
// The simulated game around the match: its clock and tick, goals and their
// replays, the end of a match, key presses and the game commands modules
// send. Each game event runs the hooked game function (GameNames.h) through
// the event hooks.

#include <string>
#include <vector>

#include "DeferredCalls.h"
#include "EventHooks.h"
#include "Match.h"
#include "Record.h"

namespace host {

struct GameOptions {
    double tickSeconds = 0.1;
    double replaySeconds = 3.0;
};

// How a goal's replay ended.
struct ReplayOutcome {
    bool skipped = false;        // ended by "ReadyUp"
    double playedSeconds = 0.0;  // game time it played before it ended
};

// What a module's session may see of the game and ask of it.
class GameAccess {
public:
    virtual const Match& CurrentMatch() const = 0;
    virtual double Clock() const = 0;
    // A game command from a module ("ReadyUp").
    virtual void RunGameCommand(const std::string& module, const std::string& command) = 0;

protected:
    ~GameAccess() = default;
};

class Game : public GameAccess {
public:
    Game(Match& match, EventHooks& hooks, DeferredCalls& deferred, Record& record, GameOptions options);

    // Advances the clock one tick, then runs the deferred calls.
    void Tick();
    // A goal and its replay; false, with nothing done, once the match is
    // over. Without a game (no match started, or left) the replay still
    // starts, with no game state for modules to find.
    bool ScoreGoal(int team);
    // The match ends; false if it is over already.
    bool EndMatch();
    // The game handles a key press: the key-press function runs. False, with
    // the reason, for a name the game does not know as a key.
    bool PressKey(const std::string& keyName, std::string* error = nullptr);

    // GameAccess
    const Match& CurrentMatch() const override { return match_; }
    double Clock() const override { return clock_; }
    void RunGameCommand(const std::string& module, const std::string& command) override;

    bool ReplayPlaying() const { return replay_.playing; }
    // Every replay that has ended, in order.
    const std::vector<ReplayOutcome>& Replays() const { return replays_; }
    const GameOptions& Options() const { return options_; }

private:
    struct Replay {
        bool playing = false;
        double remaining = 0.0;
    };
    void EndReplay(bool skipped);

    Match& match_;
    EventHooks& hooks_;
    DeferredCalls& deferred_;
    Record& record_;
    GameOptions options_;
    double clock_ = 0.0;
    Replay replay_;
    std::vector<ReplayOutcome> replays_;
};

}  // namespace host
