#pragma once
// The lines of a script as the program reads them, from a file or from
// standard input, as bytes on every platform: each line up to its line
// break, without it and without a carriage return before it; a byte-order
// mark that starts the input (as Windows editors write one) is no part of
// its first line. A line longer than the longest line the host takes is not
// kept whole: only its start and its length are, so that a line of any
// length costs the same small memory. A read that fails ends the lines with
// the system's reason. Main thread only.

#include <cstddef>
#include <cstdio>
#include <string>

namespace app {

class ScriptLines {
public:
    // Reads from stream, which stays open until this is gone (standard input
    // stays open for good).
    explicit ScriptLines(std::FILE* stream) : stream_(stream) {}
    ~ScriptLines();
    ScriptLines(const ScriptLines&) = delete;
    ScriptLines& operator=(const ScriptLines&) = delete;

    enum class Outcome { Line, TooLong, End, Failed };
    // The next line into line (for TooLong, its first kMaxLength bytes, and
    // its length in length); End at the end of the input; Failed, with the
    // reason in error, when the read failed.
    Outcome Next(std::string& line, std::size_t& length, std::string& error);
    // Back to the first line (a file only).
    void Rewind();
    // The number of the line Next gave last, from 1.
    std::size_t LineNumber() const { return lineNumber_; }

    static const std::size_t kMaxLength;

private:
    int NextByte();

    std::FILE* stream_;
    char buffer_[65536];
    std::size_t start_ = 0;
    std::size_t end_ = 0;
    std::size_t lineNumber_ = 0;
};

}  // namespace app
