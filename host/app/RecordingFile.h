#pragma once
// The file --record writes, from its start as the session goes: each Append
// hands the text whole to the system, so that what was appended outlives
// the program if it is killed. An Append that fails takes back what it
// wrote of its text, where the file lets it, so that the file ends with the
// last text appended whole; nothing more is written then. Main thread only.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace app {

class RecordingFile {
public:
    // Creates file, or empties it if it exists; false with the system's
    // reason on failure.
    bool Open(const std::filesystem::path& file, std::string& error);
    bool Append(std::string_view text, std::string& error);

private:
    std::filesystem::path file_;
    std::ofstream out_;
    std::uintmax_t whole_ = 0;  // the bytes of the texts appended whole
};

}  // namespace app
