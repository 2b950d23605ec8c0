#include "CommandLine.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace host {

namespace {

bool IsBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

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
                    error = "Missing closing quote after position " + std::to_string(opened + 1);
                    return false;
                }
                const char c = command[i++];
                if (c == '"') break;
                if (c != '\\') {
                    word.text += c;
                    continue;
                }
                const char escaped = i < size ? command[i++] : '\0';
                if (escaped == '"' || escaped == '\\') {
                    word.text += escaped;
                } else if (escaped == 'n') {
                    word.text += '\n';
                } else if (escaped == 'x' && i + 1 < size && HexDigit(command[i]) >= 0 &&
                           HexDigit(command[i + 1]) >= 0) {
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

std::string RestOfCommand(const std::string& command, const std::vector<CommandWord>& words, std::size_t first)
{
    if (words.size() <= first) return {};
    if (words.size() == first + 1) return words[first].text;
    return Trim(command.substr(words[first].begin));
}

namespace {

// Control bytes (NUL and DEL included) as \n or \xHH, and, for a quoted
// word, its quote and backslash escaped too: what both the stored file and
// the transcript need so that a text stays one plain line. Runs of plain
// bytes are appended whole: the stored file passes every value through here.
void AppendEscaped(std::string& out, std::string_view text, bool quoting)
{
    static const char hex[] = "0123456789ABCDEF";
    // Which bytes pass as they are, looked up rather than tested: control
    // bytes never; a quote and a backslash outside quoted words only.
    using Table = std::array<bool, 256>;
    static const auto passes = [](bool inQuotes) {
        Table table{};
        for (int byte = 0x20; byte < 0x100; ++byte) table[byte] = byte != 0x7f;
        if (inQuotes) table['"'] = table['\\'] = false;
        return table;
    };
    static const Table plainInQuotes = passes(true);
    static const Table plainOutside = passes(false);
    const Table& plain = quoting ? plainInQuotes : plainOutside;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t run = i;
        while (run < text.size() && plain[bytes[run]]) ++run;
        out.append(text.data() + i, run - i);
        if (run == text.size()) break;
        const char c = text[run];
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += "\\x";
            out += hex[byte >> 4];
            out += hex[byte & 0x0f];
        }
        i = run + 1;
    }
}

}  // namespace

std::string QuoteText(const std::string& text)
{
    std::string quoted;
    AppendQuoted(quoted, text);
    return quoted;
}

std::string QuotedExcerpt(const std::string& text, std::size_t most)
{
    if (text.size() <= most) return QuoteText(text);
    return QuoteText(text.substr(0, most)) + "... (" + std::to_string(text.size()) + " bytes)";
}

void AppendQuoted(std::string& out, std::string_view text)
{
    out += '"';
    AppendEscaped(out, text, true);
    out += '"';
}

void AppendOneLine(std::string& out, std::string_view text)
{
    AppendEscaped(out, text, false);
}

std::string Trim(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

std::string Listed(const std::vector<std::string>& texts)
{
    std::string listed;
    for (const std::string& text : texts) listed += (listed.empty() ? "" : ", ") + text;
    return listed;
}

std::vector<std::string> SplitWords(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        if (IsBlank(c)) {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

bool IsBareName(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
    });
}

}  // namespace host
