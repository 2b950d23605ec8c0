// The file system's steps on Linux: plain system calls, so that each failure
// keeps its errno.

#include <fcntl.h>
#include <sys/stat.h>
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

// Writes all of text to descriptor, however many calls it takes.
bool WriteAll(int descriptor, std::string_view text, std::string& error)
{
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = write(descriptor, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            // A file-size limit shows here as EFBIG, since the host ignores
            // the signal that would otherwise end it.
            error = count < 0 ? SystemError() : "nothing could be written";
            return false;
        }
        written += static_cast<std::size_t>(count);
    }
    return true;
}

}  // namespace

bool FileSystem::Read(const std::filesystem::path& file, std::string& contents, bool& missing, std::string& error)
{
    contents.clear();
    const int descriptor = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    missing = descriptor < 0 && errno == ENOENT;
    if (descriptor < 0) {
        if (!missing) error = SystemError();
        return false;
    }
    struct stat about {};
    if (fstat(descriptor, &about) == 0 && S_ISDIR(about.st_mode)) {
        close(descriptor);
        error = std::strerror(EISDIR);
        return false;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t count = read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            error = SystemError();
            close(descriptor);
            return false;
        }
        if (count == 0) break;
        contents.append(buffer, static_cast<std::size_t>(count));
    }
    close(descriptor);
    return true;
}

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
    if (!WriteAll(descriptor, contents, error)) {
        close(descriptor);
        return false;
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
    // Opened without following a link or waiting on a pipe: what is flushed
    // is the file the host made, or nothing.
    const int descriptor = open(fileOrFolder.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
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
