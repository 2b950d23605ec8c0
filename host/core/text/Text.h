#pragma once
// Small text helpers every room of the host shares: blanks, words, names,
// and texts from outside made safe to print or to read back as one word.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// What the console and the script lines take as blank: space, tab, line
// feed, vertical tab, form feed and carriage return, in any locale.
bool IsBlank(char c);
// Blanks trimmed from both ends.
std::string Trim(const std::string& text);
// Splits on blanks alone, with no quoting; for the sandbox script's words.
std::vector<std::string> SplitWords(const std::string& text);
// The texts joined for people to read: "a, b, c".
std::string Listed(const std::vector<std::string>& texts);
// ASCII letters, digits and underscores only: the form of key and variable
// names.
bool IsBareName(const std::string& text);

// Quotes text so that the console's parser (CommandLine.h) reads it back as
// one word with that text: any byte value, control bytes as \xHH, a quote
// and a backslash escaped, so the result is one line.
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

}  // namespace host
