#include "Text.h"

#include <algorithm>
#include <array>

namespace host {

bool IsBlank(char c)
{
    // Spelled out rather than asked of std::isspace, whose answer follows
    // the locale.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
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
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

}  // namespace host
