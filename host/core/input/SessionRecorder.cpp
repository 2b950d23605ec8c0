/*
 * Turns the lines a session runs, and the game time between them, into script text for the writer.
 * The mark is the moment up to which time is already accounted for: BeforeLine writes the time
 * since it as waits and then the line, and AfterLine moves it past the time the line itself took.
 * The two calls must therefore enclose each run, and Finish writes what time remains.
 */
#include "SessionRecorder.h"

#include <algorithm>
#include <cstdio>

namespace host {

namespace {
// The longest wait a script line takes.
constexpr std::int64_t kLongestWait = 3600LL * 1000000LL;
}  // namespace

// The fraction is padded to six digits, so 1500000 gives "wait 1.500000" and 2000042 gives "wait
// 2.000042".
std::string WaitLine(std::int64_t micros)
{
    char text[48];
    std::snprintf(text, sizeof text, "wait %lld.%06lld", static_cast<long long>(micros / 1000000),
                  static_cast<long long>(micros % 1000000));
    return text;
}

SessionRecorder::SessionRecorder(const GameLoop& loop, Writer write)
    : loop_(loop), write_(std::move(write)), mark_(loop.NowMicros())
{
}

void SessionRecorder::AppendWaits(std::string& text)
{
    // A long gap is split: 9000 seconds become two waits of 3600 and one of 1800. With no time
    // passed, nothing is appended.
    while (loop_.NowMicros() > mark_) {
        const std::int64_t step = std::min(loop_.NowMicros() - mark_, kLongestWait);
        text += WaitLine(step);
        text += '\n';
        mark_ += step;
    }
}

void SessionRecorder::Write(const std::string& text)
{
    if (Failed() || text.empty()) return;
    std::string error;
    if (write_(text, error)) return;
    error_ = error.empty() ? "the write failed" : error;
    if (onFailure) onFailure(error_);
}

void SessionRecorder::BeforeLine(const std::string& line)
{
    std::string text;
    AppendWaits(text);
    text += line;
    text += '\n';
    Write(text);
    lineRunning_ = true;
}

void SessionRecorder::AfterLine()
{
    lineRunning_ = false;
    mark_ = loop_.NowMicros();
}

void SessionRecorder::Finish()
{
    std::string text;
    AppendWaits(text);
    Write(text);
}

void SessionRecorder::Note(const std::string& text)
{
    std::string line;
    if (!lineRunning_) AppendWaits(line);
    line += "# ";
    // A line break would end the comment and leave the rest to be played as a line.
    for (const char c : text) line += c == '\n' || c == '\r' ? ' ' : c;
    line += '\n';
    Write(line);
}

}  // namespace host
