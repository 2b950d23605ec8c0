/*
 * Merges two schedules, game ticks and drawn frames, into one sequence on a microsecond clock.
 * Step runs the earlier of the two due events and moves now_ to it, and the Advance methods repeat
 * Step up to a time limit. Ticks and Frames bypass the schedule and run only one kind of event.
 */
#include "GameLoop.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace host {

std::int64_t ToMicros(double seconds)
{
    return static_cast<std::int64_t>(std::llround(seconds * 1e6));
}

// At least one microsecond, since a tick length of zero would keep Step from ever getting past
// until.
GameLoop::GameLoop(Game& game)
    : game_(game), tickMicros_(std::max<std::int64_t>(1, ToMicros(game.Options().tickSeconds))), nextTick_(tickMicros_)
{
}

void GameLoop::AttachFrames(FrameSource* source, double frameSeconds)
{
    source_ = source;
    frameMicros_ = std::max<std::int64_t>(1, ToMicros(frameSeconds));
    nextFrame_ = now_ + frameMicros_;
}

void GameLoop::DrawFrame()
{
    ++framesDrawn_;
    source_->DrawFrame(FrameSeconds());
}

bool GameLoop::Step(std::int64_t until)
{
    // On a tie the tick goes first. At the defaults, frames at 16667 to 83335 precede the tick at
    // 100000, and the sixth, at 100002, follows it.
    const bool frameFirst = source_ && nextFrame_ < nextTick_;
    const std::int64_t next = frameFirst ? nextFrame_ : nextTick_;
    if (next > until) return false;
    now_ = next;
    if (frameFirst) {
        // Moved on before drawing, because what the frame runs may drive this loop again and must
        // not find the same frame still due.
        nextFrame_ += frameMicros_;
        DrawFrame();
    } else {
        nextTick_ += tickMicros_;
        game_.Tick();
    }
    return true;
}

void GameLoop::Advance(double seconds)
{
    AdvanceMicros(ToMicros(seconds));
}

void GameLoop::AdvanceMicros(std::int64_t micros)
{
    const std::int64_t until = now_ + std::max<std::int64_t>(0, micros);
    while (Step(until)) {
    }
    // What ran on the way (a panel button's line after a frame) may have
    // let game time pass beyond until itself.
    now_ = std::max(now_, until);
}

bool GameLoop::AdvanceUntil(const std::function<bool()>& done, double limitSeconds)
{
    const std::int64_t until = now_ + ToMicros(limitSeconds);
    while (!done()) {
        if (!Step(until)) return false;
    }
    return true;
}

void GameLoop::Ticks(int count)
{
    for (int i = 0; i < count; ++i) game_.Tick();
    // Game time moved on with no frames drawn: the schedule starts afresh.
    now_ += count * tickMicros_;
    nextTick_ = now_ + tickMicros_;
    nextFrame_ = now_ + frameMicros_;
}

void GameLoop::Frames(int count)
{
    for (int i = 0; i < count && source_; ++i) DrawFrame();
}

}  // namespace host
