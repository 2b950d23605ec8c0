/*
 * Writes texts through a file stream, flushing after each, and counts in whole_ the bytes that
 * went out complete. A failed append closes the stream and cuts the file back to that count.
 */
#include "RecordingFile.h"

#include <cerrno>
#include <cstring>
#include <system_error>

namespace app {

bool RecordingFile::Open(const std::filesystem::path& file, std::string& error)
{
    file_ = file;
    whole_ = 0;
    errno = 0;
    out_.open(file, std::ios::binary | std::ios::trunc);
    if (!out_) error = errno != 0 ? std::strerror(errno) : "it cannot be opened";
    return static_cast<bool>(out_);
}

bool RecordingFile::Append(std::string_view text, std::string& error)
{
    if (!out_.is_open()) {
        error = "the file is closed";
        return false;
    }
    // The stream's failure keeps the system's reason in errno.
    errno = 0;
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
    out_.flush();
    if (out_) {
        whole_ += text.size();
        return true;
    }
    error = errno != 0 ? std::strerror(errno) : "the write failed";
    // Closed before the cut, since closing may still flush buffered bytes, which would lengthen
    // the file again.
    out_.close();
    std::error_code ignored;
    if (std::filesystem::is_regular_file(file_, ignored)) std::filesystem::resize_file(file_, whole_, ignored);
    return false;
}

}  // namespace app
