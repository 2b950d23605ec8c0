/*
 * Keeps a schedule of the next tick and the next frame and runs them in time order. Step runs the
 * earlier of the two if it is due, and both Advance and AdvanceUntil repeat it up to a time limit.
 * Ticks and Frames bypass the schedule.
 */
#include "GameLoop.h"

#include <utility>

namespace host {

namespace {
constexpr double kEpsilon = 1e-9;
}

void GameLoop::AttachFrames(std::function<void()> drawFrame, double frameSeconds)
{
    drawFrame_ = std::move(drawFrame);
    frameSeconds_ = frameSeconds;
    nextFrame_ = now_ + frameSeconds_;
}

bool GameLoop::Step(double until)
{
    // A tick time that is not ahead of now, as at the start when both are 0, moves one tick ahead.
    if (nextTick_ <= now_ + kEpsilon) nextTick_ = now_ + game_.Options().tickSeconds;
    // On a tie the tick goes first: the sixth frame at 60 a second and a 0.1 second tick both fall
    // at 0.1.
    const bool frameFirst = drawFrame_ && nextFrame_ < nextTick_ - kEpsilon;
    const double next = frameFirst ? nextFrame_ : nextTick_;
    if (next > until + kEpsilon) return false;
    now_ = next;
    if (frameFirst) {
        nextFrame_ += frameSeconds_;
        drawFrame_();
    } else {
        nextTick_ += game_.Options().tickSeconds;
        game_.Tick();
    }
    return true;
}

void GameLoop::Advance(double seconds)
{
    const double until = now_ + seconds;
    while (Step(until)) {
    }
    // The part of a tick left over is kept: after Advance(0.25) has run ticks at 0.1 and 0.2,
    // Advance(0.05) runs the one at 0.3.
    now_ = until;
}

bool GameLoop::AdvanceUntil(const std::function<bool()>& done, double limitSeconds)
{
    const double until = now_ + limitSeconds;
    // The condition is tested before each step, so nothing runs if it holds already.
    while (!done()) {
        if (!Step(until)) return false;
    }
    return true;
}

void GameLoop::Ticks(int count)
{
    for (int i = 0; i < count; ++i) game_.Tick();
    // Game time moved on with no frames drawn: the schedule starts afresh.
    now_ += count * game_.Options().tickSeconds;
    nextTick_ = now_ + game_.Options().tickSeconds;
    nextFrame_ = now_ + frameSeconds_;
}

void GameLoop::Frames(int count)
{
    // Calling an empty std::function throws, hence the test in the loop condition.
    for (int i = 0; i < count && drawFrame_; ++i) drawFrame_();
}

}  // namespace host
