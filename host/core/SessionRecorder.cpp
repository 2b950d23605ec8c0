/*
 * Writes each line before it runs, preceded by wait lines for the game time since mark_, the
 * moment up to which time is already accounted for.
 */
#include "SessionRecorder.h"

#include <algorithm>
#include <cstdio>

namespace host {

namespace {
// The longest wait a script line takes.
constexpr std::int64_t kLongestWait = 3600LL * 1000000LL;
}  // namespace

std::string WaitLine(std::int64_t micros)
{
    char text[48];
    // The padding to six digits matters: 1000042 gives "wait 1.000042", not "wait 1.42".
    std::snprintf(text, sizeof text, "wait %lld.%06lld", static_cast<long long>(micros / 1000000),
                  static_cast<long long>(micros % 1000000));
    return text;
}

SessionRecorder::SessionRecorder(const GameLoop& loop, std::ostream& out)
    : loop_(loop), out_(out), mark_(loop.NowMicros())
{
}

void SessionRecorder::WriteWait()
{
    while (loop_.NowMicros() > mark_) {
        // A gap of 4000 seconds becomes waits of 3600 and 400, as the script runner refuses longer
        // ones.
        const std::int64_t step = std::min(loop_.NowMicros() - mark_, kLongestWait);
        out_ << WaitLine(step) << '\n';
        mark_ += step;
    }
}

void SessionRecorder::BeforeLine(const std::string& line)
{
    WriteWait();
    out_ << line << '\n';
    out_.flush();
    lineRunning_ = true;
}

void SessionRecorder::AfterLine()
{
    lineRunning_ = false;
    mark_ = loop_.NowMicros();
}

void SessionRecorder::Finish()
{
    WriteWait();
    out_.flush();
}

void SessionRecorder::Note(const std::string& text)
{
    if (!lineRunning_) WriteWait();
    std::string oneLine = text;
    // After a line break, the rest of the note would be run as a script line.
    std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
    std::replace(oneLine.begin(), oneLine.end(), '\r', ' ');
    out_ << "# " << oneLine << '\n';
    out_.flush();
}

}  // namespace host
