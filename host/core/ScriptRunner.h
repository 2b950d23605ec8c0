#pragma once
// Runs the sandbox host's script language, one line at a time. A line is
// either a match line (the words below) or a console line for the host's
// console. A bad line is reported and changes nothing.
//
// kScriptVerbs below lists the match lines.

#include <functional>
#include <string>

#include "GameLoop.h"
#include "Host.h"

namespace host {

// The match lines, as --help shows them.
inline constexpr char kScriptVerbs[] =
    "  start N            a new N against N match, the local player on blue\n"
    "  stop               leave the match: no game state\n"
    "  goal blue|orange   a goal: its replay starts, and the lines that follow act while it\n"
    "                     plays (a goal or end while it plays waits for it to end first)\n"
    "  end                the match ends; no more goals until the next start\n"
    "  leave NAME         a player leaves\n"
    "  join NAME TEAM     a player joins blue or orange\n"
    "  key NAME           the player presses a key: the game handles it, then its bind runs\n"
    "  wait SECONDS       game time passes: ticks, with GUI frames between them when a GUI runs\n"
    "  tick [N]           N host ticks (default 1), with no frames\n"
    "  frame [N]          N GUI frames now (default 1), with no game time passing\n"
    "  load FILE          load a module (a relative path starts at the game folder)\n"
    "  unload NAME        unload a module by its display name\n"
    "  note TEXT          a line for the transcript\n"
    "  # ...              a comment\n";

class ScriptRunner {
public:
    explicit ScriptRunner(Host& host) : host_(host), loop_(host.game) {}

    // The GUI frames drawn between ticks while game time passes ("wait", and
    // a replay played out before the next goal), and by "frame".
    void AttachFrames(std::function<void()> drawFrame) { loop_.AttachFrames(std::move(drawFrame)); }

    // Returns false and sets error for a bad line.
    bool RunLine(const std::string& line, std::string* error = nullptr);

private:
    // Lets the replay playing end in game time, as the game does before the
    // next kick-off or the end of the match.
    void PlayOutReplay();

    Host& host_;
    GameLoop loop_;
};

}  // namespace host
