#pragma once
// Game time as the game runs it: ticks at the game's tick length and, when a
// GUI is attached, frames at the display rate between them, in time order
// (about six frames to a tick at 60 frames a second and 10 ticks).

#include <functional>

#include "Game.h"

namespace host {

class GameLoop {
public:
    explicit GameLoop(Game& game) : game_(game) {}

    // Frames to draw between ticks from now on; an empty function draws none.
    void AttachFrames(std::function<void()> drawFrame, double frameSeconds = 1.0 / 60.0);
    bool HasFrames() const { return static_cast<bool>(drawFrame_); }

    // Advances game time by seconds: every tick and frame due on the way.
    void Advance(double seconds);
    // Advances until done() holds, at most limitSeconds; false if it never did.
    bool AdvanceUntil(const std::function<bool()>& done, double limitSeconds);
    // Runs count ticks now, with no frames between them.
    void Ticks(int count);
    // Draws count frames now, with no game time passing.
    void Frames(int count);

private:
    // Runs whichever of the next tick and the next frame comes first, if it
    // comes by until.
    bool Step(double until);

    Game& game_;
    std::function<void()> drawFrame_;
    double frameSeconds_ = 1.0 / 60.0;
    double now_ = 0.0;
    double nextTick_ = 0.0;
    double nextFrame_ = 0.0;
};

}  // namespace host
