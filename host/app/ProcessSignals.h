#pragma once
// How the program meets the operating system's requests to the process:
// ProcessSignalsPosix.cpp (signals) or ProcessSignalsWindows.cpp (console
// control events); CMake builds one.

namespace app {

// Main thread, once at start. Past a file-size limit (ulimit -f), or into a
// pipe whose reader has gone, a write then fails with its error, which the
// program reports, instead of the process being ended by SIGXFSZ in the
// middle of a save or by SIGPIPE in the middle of a script. Nothing on
// Windows, which has neither signal.
void TurnWriteSignalsIntoErrors();

// Main thread. handler runs when the user interrupts the program or the
// system asks it to end: SIGINT and SIGTERM on Linux; Ctrl+C, Ctrl+Break and
// the console window's close on Windows. It runs in a signal handler or on a
// thread of the system's, so it may only do what is safe there (set a flag).
void OnEndRequest(void (*handler)());

}  // namespace app
