#pragma once
// Runs the sandbox host's script language, one line at a time. A line is
// either a match line (the words below) or a console line for the host's
// console. A bad line is reported and changes nothing.
//
//   start N            a new N against N match, the local player on blue
//   stop               leave the match: no game state
//   goal blue|orange   a goal, then its replay
//   end                the match ends
//   leave NAME         a player leaves
//   join NAME TEAM     a player joins blue or orange
//   key NAME           the player presses a key
//   tick [N]           N host ticks (default 1)
//   load FILE          load a module
//   unload NAME        unload a module by its display name
//   note TEXT          a line for the transcript
//   # ...              a comment

#include <string>

#include "Host.h"

namespace host {

class ScriptRunner {
public:
    explicit ScriptRunner(Host& host) : host_(host) {}

    // Returns false and sets error for a bad line.
    bool RunLine(const std::string& line, std::string* error = nullptr);

private:
    Host& host_;
};

}  // namespace host
