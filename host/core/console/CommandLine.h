#pragma once
// The console's language, one parser for every line the host reads as
// commands: lines typed into the console, lines run by binds and scripts,
// and the lines of the stored settings file.
//
// A line holds commands separated by ";". A command is words separated by
// blanks. A part in double quotes belongs to its word, blanks and ";"
// included, and the quotes are not part of the word. Inside quotes \" stands
// for a double quote, \\ for a backslash, \n for a line break and \xHH for
// any byte; a backslash before anything else is an error. Outside quotes a
// backslash is an ordinary character.

#include <cstddef>
#include <string>
#include <vector>

#include "Text.h"

namespace host {

struct CommandWord {
    std::string text;     // quotes removed, escapes resolved
    bool quoted = false;  // some part of it was in quotes
    std::size_t begin = 0;  // where it starts in the command, as typed
};

// Splits a line at ";" outside quotes; blanks around each command are kept.
std::vector<std::string> SplitCommands(const std::string& line);

// The words of one command. False, with a message in error, for a quote
// left open or a bad escape.
bool ParseCommandWords(const std::string& command, std::vector<CommandWord>& words, std::string& error);

// What follows the first `first` words: the text of the one word there, or,
// when several words follow, the rest of the command as typed (so that a
// command kept in a bind keeps its own quotes).
std::string RestOfCommand(const std::string& command, const std::vector<CommandWord>& words, std::size_t first);

}  // namespace host
