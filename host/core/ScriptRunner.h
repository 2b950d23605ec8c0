#pragma once
// Runs the sandbox host's script language, one line at a time. A line is
// either a match line, an input line (what a player does at the window,
// through PlayerInput), or a console line for the host's console. A bad
// line is reported and changes nothing.
//
// kScriptVerbs below lists the match and input lines.

#include <functional>
#include <istream>
#include <string>

#include "GameLoop.h"
#include "Host.h"
#include "PlayerInput.h"
#include "SessionRecorder.h"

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
    "  key NAME           the game alone gets a key press, then its bind runs\n"
    "  wait SECONDS       game time passes: ticks, with GUI frames between them when a GUI runs\n"
    "  tick [N]           N host ticks (default 1), with no frames\n"
    "  frame [N]          N GUI frames now (default 1), with no game time passing\n"
    "  load FILE          load a module (a relative path starts at the game folder)\n"
    "  unload NAME        unload a module by its display name\n"
    "  note TEXT          a line for the transcript\n"
    "  # ...              a comment\n"
    "Input lines, as the window takes a player's input (each acts on the GUI's next frames):\n"
    "  gui [panel]        start the headless GUI now (with the sandbox panel); the lines\n"
    "                     below and frame start it too\n"
    "  pointer X Y        the mouse pointer moves to X Y\n"
    "  click [X Y] [B]    press and release mouse button B (left, right, middle, thumb,\n"
    "                     thumb2; default left), at X Y if given: on a GUI window it is the\n"
    "                     GUI's, elsewhere the game's\n"
    "  mouse down|up [B]  a mouse button goes down or up\n"
    "  wheel N            the wheel turns N steps (up above 0), to the GUI or the game\n"
    "  press KEY          a key goes down and up: the GUI sees it, and the game too unless a\n"
    "                     text field has the keyboard (then its bind runs)\n"
    "  hold KEY / release KEY   a key goes down / up\n"
    "  type TEXT          text typed into the focused field (quote it to keep blanks)\n"
    "  pad NAME           a gamepad button or axis (XboxTypeS_...) reaches the game\n"
    "  panel BUTTON       a button of the sandbox panel: Goal blue, Goal orange,\n"
    "                     Teammate leaves, Teammate joins, End match, Settings\n";

// Reads the next line of a script from in, opened as bytes: everything up
// to the line break, without it and without a carriage return before it.
// False at the end of the input. The bytes are not otherwise looked at:
// a Ctrl-Z or a NUL is part of its line.
bool ReadScriptLine(std::istream& in, std::string& line);

class ScriptRunner {
public:
    // The host must outlive the runner.
    explicit ScriptRunner(Host& host) : host_(host), input_(host) {}

    // Returns false and sets error for a bad line.
    bool RunLine(const std::string& line, std::string* error = nullptr);

    // The one input path, and the GUI it reaches (none until a GUI line, a
    // frame line or the program starts one).
    PlayerInput& Input() { return input_; }
    Host& GetHost() { return host_; }

    // Every line run from now on is written by recorder (null: none); it
    // must outlive its use.
    void SetRecorder(SessionRecorder* recorder) { recorder_ = recorder; }

    // What the window does as it opens, as lines: the settings window, and a
    // 3 against 3 match unless one is on.
    void OpenWindowSession();

    // Whether a line needs a GUI to act (input and frame lines): a program
    // starts its GUI before the first line of a script that has one.
    static bool NeedsGui(const std::string& line);

private:
    bool Run(const std::string& line, std::string* error);
    // Lets the replay playing end in game time, as the game does before the
    // next kick-off or the end of the match.
    void PlayOutReplay();

    Host& host_;
    PlayerInput input_;
    SessionRecorder* recorder_ = nullptr;
};

}  // namespace host
