#include "ScriptLines.h"

#include <cerrno>
#include <cstring>

#include "Console.h"

namespace app {

const std::size_t ScriptLines::kMaxLength = host::kMaxLineLength;

ScriptLines::~ScriptLines()
{
    if (stream_ && stream_ != stdin) std::fclose(stream_);
}

void ScriptLines::Rewind()
{
    std::rewind(stream_);
    start_ = end_ = 0;
    lineNumber_ = 0;
}

int ScriptLines::NextByte()
{
    // Standard input a byte at a time, so that a line typed or piped runs as
    // soon as it ends, not when a block of them has come.
    if (stream_ == stdin) {
        errno = 0;
        return std::getc(stream_);
    }
    if (start_ == end_) {
        if (std::feof(stream_) || std::ferror(stream_)) return EOF;
        errno = 0;
        end_ = std::fread(buffer_, 1, sizeof buffer_, stream_);
        start_ = 0;
        if (end_ == 0) return EOF;
    }
    return static_cast<unsigned char>(buffer_[start_++]);
}

ScriptLines::Outcome ScriptLines::Next(std::string& line, std::size_t& length, std::string& error)
{
    line.clear();
    length = 0;
    bool any = false;
    int last = EOF;
    for (int c = NextByte(); c != EOF; c = NextByte()) {
        any = true;
        if (c == '\n') break;
        // Enough to tell a line of the longest length and a carriage return.
        if (line.size() < kMaxLength + 4) line += static_cast<char>(c);
        ++length;
        last = c;
    }
    if (std::ferror(stream_)) {
        error = errno != 0 ? std::strerror(errno) : "the read failed";
        return Outcome::Failed;
    }
    if (!any) return Outcome::End;
    ++lineNumber_;
    constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
    if (lineNumber_ == 1 && line.compare(0, 3, kByteOrderMark) == 0) {
        line.erase(0, 3);
        length -= 3;
    }
    if (last == '\r') {
        --length;
        if (line.size() > length) line.resize(length);
    }
    if (length > kMaxLength) {
        line.resize(kMaxLength);
        return Outcome::TooLong;
    }
    return Outcome::Line;
}

}  // namespace app
