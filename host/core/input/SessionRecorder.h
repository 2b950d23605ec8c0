#pragma once
// Writes, as a session goes, a script of everything that reached the host:
// the lines run (script lines, and the window's input turned into lines)
// with the game time between them as "wait" lines, and notes of what the
// panel did. Played by the script runner, the script reaches the same host
// state through the same loop: the loop's clock is in whole microseconds,
// and the waits are written to the microsecond.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "GameLoop.h"

namespace host {

class SessionRecorder {
public:
    // Appends text to the recording and makes it last (a session cut short
    // keeps what it had); false, with the system's reason, when it could
    // not. Called on the game thread.
    using Writer = std::function<bool(std::string_view text, std::string& error)>;

    // The loop must outlive the recorder. After the first write that fails
    // the recorder writes nothing more: a recording with a hole in it would
    // replay as another session.
    SessionRecorder(const GameLoop& loop, Writer write);

    // A line about to run, at the loop's time now.
    void BeforeLine(const std::string& line);
    // The line has run: the game time it took is its own.
    void AfterLine();
    // A comment for the reader; it changes nothing when played. Made while
    // a line runs (a panel button pressed in a frame of a "wait"), it goes
    // after that line, whose own game time it is.
    void Note(const std::string& text);
    // The session ends: the game time since the last line is written too.
    void Finish();

    // Whether a write failed, and the system's reason for it.
    bool Failed() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }
    // Called once, on the game thread, when a write fails.
    std::function<void(const std::string& error)> onFailure;

private:
    // The waits for the game time since the mark, appended to text.
    void AppendWaits(std::string& text);
    void Write(const std::string& text);

    const GameLoop& loop_;
    Writer write_;
    std::int64_t mark_;
    bool lineRunning_ = false;
    std::string error_;
};

// The "wait" line for micros of game time, to the microsecond.
std::string WaitLine(std::int64_t micros);

}  // namespace host
