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
#include <string_view>
#include <vector>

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

// Quotes text so that ParseCommandWords reads it back as one word with that
// text: any byte value, control bytes as \xHH, so the result is one line.
std::string QuoteText(const std::string& text);
// The same, appended to out.
void AppendQuoted(std::string& out, std::string_view text);

// A text from outside for a message, quoted as QuoteText quotes it: whole
// up to most bytes; a longer one by its first most bytes, then "..." and
// its length, so that a megabyte line is not echoed whole.
std::string QuotedExcerpt(const std::string& text, std::size_t most = 40);

// Appends text to out with its control bytes and NUL escaped as QuoteText
// escapes them (\n, \xHH), and nothing else changed: a text from outside
// printed as one line.
void AppendOneLine(std::string& out, std::string_view text);

// Blanks trimmed from both ends.
std::string Trim(const std::string& text);
// Splits on blanks alone, with no quoting; for the sandbox script's verbs.
std::vector<std::string> SplitWords(const std::string& text);
// The texts joined for people to read: "a, b, c".
std::string Listed(const std::vector<std::string>& texts);
// Letters, digits and underscores only: the form of key and variable names.
bool IsBareName(const std::string& text);

}  // namespace host
