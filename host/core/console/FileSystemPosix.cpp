// The file system's steps on Linux: plain system calls, so that each failure
// keeps its errno.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "FileSystem.h"

namespace host {

namespace {

std::string SystemError()
{
    return std::strerror(errno);
}

}  // namespace

bool FileSystem::Write(const std::filesystem::path& file, const std::string& contents, bool exclusive, bool& taken,
                       std::string& error)
{
    taken = false;
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (exclusive ? O_EXCL : O_TRUNC);
    const int descriptor = open(file.c_str(), flags, 0644);
    if (descriptor < 0) {
        taken = exclusive && errno == EEXIST;
        error = SystemError();
        return false;
    }
    std::size_t written = 0;
    while (written < contents.size()) {
        const ssize_t count = write(descriptor, contents.data() + written, contents.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            // A file-size limit shows here as EFBIG, since the host ignores
            // the signal that would otherwise end it.
            error = count < 0 ? SystemError() : "nothing could be written";
            close(descriptor);
            return false;
        }
        written += static_cast<std::size_t>(count);
    }
    if (close(descriptor) != 0) {
        error = SystemError();
        return false;
    }
    return true;
}

bool FileSystem::FlushToDisk(const std::filesystem::path& fileOrFolder, std::string& error)
{
    // fsync works on any descriptor of the file or folder, read-only too.
    const int descriptor = open(fileOrFolder.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0 || fsync(descriptor) != 0) {
        error = SystemError();
        if (descriptor >= 0) close(descriptor);
        return false;
    }
    close(descriptor);
    return true;
}

bool FileSystem::Rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error)
{
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    error = SystemError();
    return false;
}

}  // namespace host
