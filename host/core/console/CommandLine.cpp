/*
 * Breaks console text down in two steps. SplitCommands cuts a line into commands at semicolons
 * outside quotes and leaves quotes and escapes as written; ParseCommandWords then splits one
 * command into words and decodes them. Both must agree on how a backslash hides a quote, or a
 * command could be cut inside its quotes.
 */
#include "CommandLine.h"

namespace host {

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

// say "a;b";stop gives two commands, say "a;b" and stop. An empty line gives one empty command,
// and a;;b has an empty one in the middle.
std::vector<std::string> SplitCommands(const std::string& line)
{
    std::vector<std::string> commands(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ';' && !quoted) {
            commands.emplace_back();
            continue;
        }
        commands.back() += c;
        if (c == '"') {
            quoted = !quoted;
        } else if (c == '\\' && quoted && i + 1 < line.size()) {
            commands.back() += line[++i];  // an escaped character never ends the quotes
        }
    }
    return commands;
}

// Quotes may open inside a word: a"b c"d is the single word ab cd. On false, words holds those
// finished before the error.
bool ParseCommandWords(const std::string& command, std::vector<CommandWord>& words, std::string& error)
{
    words.clear();
    std::size_t i = 0;
    const std::size_t size = command.size();
    while (i < size) {
        if (IsBlank(command[i])) {
            ++i;
            continue;
        }
        CommandWord word;
        word.begin = i;
        while (i < size && !IsBlank(command[i])) {
            if (command[i] != '"') {
                word.text += command[i++];
                continue;
            }
            word.quoted = true;
            const std::size_t opened = i++;
            for (;;) {
                if (i >= size) {
                    // Positions in messages count from 1.
                    error = "Missing closing quote after position " + std::to_string(opened + 1);
                    return false;
                }
                const char c = command[i++];
                if (c == '"') break;
                if (c != '\\') {
                    word.text += c;
                    continue;
                }
                // A backslash at the very end yields a NUL here, which ends in the bad escape
                // error.
                const char escaped = i < size ? command[i++] : '\0';
                if (escaped == '"' || escaped == '\\') {
                    word.text += escaped;
                } else if (escaped == 'n') {
                    word.text += '\n';
                } else if (escaped == 'x' && i + 1 < size && HexDigit(command[i]) >= 0 &&
                           HexDigit(command[i + 1]) >= 0) {
                    // \x41 gives 4 * 16 + 1 = 65, the letter A.
                    word.text += static_cast<char>(HexDigit(command[i]) * 16 + HexDigit(command[i + 1]));
                    i += 2;
                } else {
                    error = "Bad escape in quotes at position " + std::to_string(i) +
                            R"( (write \" for a quote and \\ for a backslash))";
                    return false;
                }
            }
        }
        words.push_back(std::move(word));
    }
    return true;
}

// The command must be the one the words were parsed from, as begin is an offset into it. With
// first 2, bind F1 "say hi" gives the decoded say hi, while bind F1 say "a b" gives say "a b" with
// its quotes, ready to be parsed again.
std::string RestOfCommand(const std::string& command, const std::vector<CommandWord>& words, std::size_t first)
{
    if (words.size() <= first) return {};
    if (words.size() == first + 1) return words[first].text;
    return Trim(command.substr(words[first].begin));
}

}  // namespace host
