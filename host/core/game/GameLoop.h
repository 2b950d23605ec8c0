#pragma once
// The game's one loop: ticks at the game's tick length and, while a GUI pass
// is attached, frames at the display rate between them, both on the game
// clock and in time order (about six frames to a tick at 60 frames a second
// and 10 ticks). Every front end drives this loop: the script runner by game
// time, the window by real time, the picture script and the tests by steps.
//
// Times are whole microseconds, so that game time advanced in any pieces (a
// window's real-time slices, or the recorded waits that replay them) runs the
// same ticks and frames in the same order.

#include <cstdint>
#include <functional>

#include "Game.h"

namespace host {

// What draws the frames: the GUI pass.
class FrameSource {
public:
    // One frame of frameSeconds, on the loop's thread.
    virtual void DrawFrame(double frameSeconds) = 0;

protected:
    ~FrameSource() = default;
};

class GameLoop {
public:
    explicit GameLoop(Game& game);

    // What draws frames between ticks from now on, every frameSeconds of
    // game time; null draws none. Called by the GUI pass when it starts and
    // ends; the source must stay alive until replaced.
    void AttachFrames(FrameSource* source, double frameSeconds = 1.0 / 60.0);
    // The source attached now: the GUI the player's input reaches.
    FrameSource* AttachedFrames() const { return source_; }
    double FrameSeconds() const { return static_cast<double>(frameMicros_) * 1e-6; }

    // Advances game time by seconds (rounded to whole microseconds): every
    // tick and frame due on the way.
    void Advance(double seconds);
    void AdvanceMicros(std::int64_t micros);
    // Advances until done() holds, at most limitSeconds; false if it never did.
    bool AdvanceUntil(const std::function<bool()>& done, double limitSeconds);
    // Runs count ticks now, with no frames between them.
    void Ticks(int count);
    // Draws count frames now, with no game time passing.
    void Frames(int count);

    // The loop's own clock, in microseconds since the host started.
    std::int64_t NowMicros() const { return now_; }
    // How many frames have been drawn, for front ends that render the last.
    long FramesDrawn() const { return framesDrawn_; }
    // When the next frame is due, in the loop's microseconds.
    std::int64_t NextFrameMicros() const { return nextFrame_; }

private:
    // Runs whichever of the next tick and the next frame comes first, if it
    // comes by until.
    bool Step(std::int64_t until);
    void DrawFrame();

    Game& game_;
    FrameSource* source_ = nullptr;
    std::int64_t tickMicros_;
    std::int64_t frameMicros_ = 16667;
    std::int64_t now_ = 0;
    std::int64_t nextTick_;
    std::int64_t nextFrame_ = 16667;
    long framesDrawn_ = 0;
};

// Seconds as whole microseconds, the loop's unit.
std::int64_t ToMicros(double seconds);

}  // namespace host
