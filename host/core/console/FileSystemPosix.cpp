// The file system's steps on Linux: plain system calls, so that each failure
// keeps its errno.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
    // Without waiting: a pipe with no writer would hold the host forever.
    const int descriptor = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    missing = descriptor < 0 && errno == ENOENT;
    if (descriptor < 0) {
        if (!missing) error = SystemError();
        return false;
    }
    struct stat about {};
    if (fstat(descriptor, &about) != 0 || !S_ISREG(about.st_mode)) {
        error = S_ISDIR(about.st_mode) ? std::strerror(EISDIR) : "not a regular file";
        close(descriptor);
        return false;
    }
    if (static_cast<std::uintmax_t>(about.st_size) > kMaxReadSize) {
        error = "larger than " + std::to_string(kMaxReadSize) + " bytes";
        close(descriptor);
        return false;
    }
    // One read for the whole file as it stands; one more finds its end (or
    // what was added meanwhile, up to the bound).
    contents.resize(static_cast<std::size_t>(about.st_size) + 1);
    std::size_t filled = 0;
    for (;;) {
        if (filled == contents.size()) {
            if (filled > kMaxReadSize) {
                error = "larger than " + std::to_string(kMaxReadSize) + " bytes";
                close(descriptor);
                contents.clear();
                return false;
            }
            contents.resize(std::min<std::size_t>(contents.size() * 2, kMaxReadSize + 1));
        }
        const ssize_t count = read(descriptor, contents.data() + filled, contents.size() - filled);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            error = SystemError();
            close(descriptor);
            contents.clear();
            return false;
        }
        if (count == 0) break;
        filled += static_cast<std::size_t>(count);
    }
    contents.resize(filled);
    close(descriptor);
    return true;
}

bool FileSystem::Inspect(const std::filesystem::path& file, Facts& facts, std::string& error)
{
    facts = Facts{};
    struct stat about {};
    if (stat(file.c_str(), &about) != 0) {
        if (errno == ENOENT) return true;
        error = SystemError();
        return false;
    }
    facts.exists = true;
    facts.regular = S_ISREG(about.st_mode);
    facts.permissions = static_cast<unsigned>(about.st_mode & 07777);
    // The owner's write bit is the player's word, whoever runs the host.
    facts.readOnly = (about.st_mode & S_IWUSR) == 0;
    return true;
}

bool FileSystem::KeepPermissions(const std::filesystem::path& file, const Facts& facts, std::string& error)
{
    if (!facts.exists) return true;
    // Through a descriptor of the file itself: a link put in its place is
    // not followed.
    const int descriptor = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (descriptor < 0 || fchmod(descriptor, static_cast<mode_t>(facts.permissions)) != 0) {
        error = SystemError();
        if (descriptor >= 0) close(descriptor);
        return false;
    }
    close(descriptor);
    return true;
}

unsigned long ProcessId()
{
    return static_cast<unsigned long>(getpid());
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
