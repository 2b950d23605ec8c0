/*
 * Records through a bare descriptor, with no buffer between an append and the system. Open takes
 * the lock, then empties the file, and only then stores the descriptor, so a failed Open leaves
 * the object closed. A failed Append closes it too, and later appends are refused until Open
 * succeeds again.
 */
#include "RecordingFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace app {

RecordingFile::~RecordingFile()
{
    Close();
}

void RecordingFile::Close()
{
    if (handle_ >= 0) close(static_cast<int>(handle_));
    handle_ = -1;
}

bool RecordingFile::Open(const std::filesystem::path& file, std::string& error)
{
    Close();
    whole_ = 0;
    // Not emptied on opening: another program's recording stays whole when
    // this one is refused.
    const int descriptor = open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat about {};
    regular_ = fstat(descriptor, &about) == 0 && S_ISREG(about.st_mode);
    // The lock lives as long as the open file does, so closing the descriptor releases it. It must
    // come before ftruncate, or a refused program would already have emptied the other's
    // recording.
    if (regular_ && flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        error = errno == EWOULDBLOCK ? "another program is recording into it" : std::strerror(errno);
        close(descriptor);
        return false;
    }
    if (regular_ && ftruncate(descriptor, 0) != 0) {
        error = std::strerror(errno);
        close(descriptor);
        return false;
    }
    handle_ = descriptor;
    return true;
}

bool RecordingFile::Append(std::string_view text, std::string& error)
{
    if (handle_ < 0) {
        error = "the file is closed";
        return false;
    }
    const int descriptor = static_cast<int>(handle_);
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = write(descriptor, text.data() + written, text.size() - written);
        // A signal that arrives before any byte is written is no failure; the same part is tried
        // again.
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            error = count < 0 ? std::strerror(errno) : "nothing could be written";
            // With 100 bytes whole and 30 of a 50-byte text written, the file is cut from 130 back
            // to 100. A pipe or a device keeps what it got.
            if (regular_ && ftruncate(descriptor, static_cast<off_t>(whole_)) != 0) error += " (and it could not be cut back)";
            Close();
            return false;
        }
        written += static_cast<std::size_t>(count);
    }
    whole_ += text.size();
    return true;
}

}  // namespace app
