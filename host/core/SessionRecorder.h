#pragma once
// Writes, as a session goes, a script of everything that reached the host:
// the lines run (script lines, and the window's input turned into lines)
// with the game time between them as "wait" lines, and notes of what the
// panel did. Played by the script runner, the script reaches the same host
// state through the same loop: the loop's clock is in whole microseconds,
// and the waits are written to the microsecond.

#include <cstdint>
#include <ostream>
#include <string>

#include "GameLoop.h"

namespace host {

class SessionRecorder {
public:
    // Both must outlive the recorder; out is flushed after every line, so a
    // session cut short leaves what it had.
    SessionRecorder(const GameLoop& loop, std::ostream& out);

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

private:
    void WriteWait();

    const GameLoop& loop_;
    std::ostream& out_;
    std::int64_t mark_;
    bool lineRunning_ = false;
};

// The "wait" line for micros of game time, to the microsecond.
std::string WaitLine(std::int64_t micros);

}  // namespace host
