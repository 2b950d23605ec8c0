#pragma once
// The file --record writes, from its start as the session goes: each Append
// hands the text whole to the system, so that what was appended outlives
// the program if it is killed. An Append that fails takes back what it
// wrote of its text, where the file lets it, so that the file ends with the
// last text appended whole; nothing more is written then. A broken pipe is
// such a failure. The file is held exclusively while it is open: a second
// program recording into it is refused, and finds the first one's
// recording as it was. RecordingFilePosix.cpp or RecordingFileWindows.cpp;
// CMake builds one. Main thread only.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace app {

class RecordingFile {
public:
    RecordingFile() = default;
    RecordingFile(const RecordingFile&) = delete;
    RecordingFile& operator=(const RecordingFile&) = delete;
    ~RecordingFile();

    // Creates file, or empties it if it exists, once it is held; false with
    // the reason on failure (another program holding it among them), the
    // file then as it was.
    bool Open(const std::filesystem::path& file, std::string& error);
    bool Append(std::string_view text, std::string& error);

private:
    void Close();

    std::intptr_t handle_ = -1;  // a descriptor, or a HANDLE on Windows; -1 for none
    bool regular_ = false;       // a regular file, which can be cut back
    std::uintmax_t whole_ = 0;   // the bytes of the texts appended whole
};

}  // namespace app
