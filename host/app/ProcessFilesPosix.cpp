/*
 * Answers questions about the process's files through descriptors and stat data. A file is known
 * by its device and inode pair, so links and other spellings of it compare equal. A query that
 * fails counts as a no or leaves its entry out of the list, and only the script opener puts a
 * reason into words.
 */
#include "ProcessFiles.h"

#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace app {

bool MakeStandardStreamsSafe()
{
    bool outputOpen = true;
    // Upward order matters: with 0 and 1 both closed, the first open fills 0 and the next lands on
    // 1.
    for (int stream = 0; stream <= 2; ++stream) {
        if (fcntl(stream, F_GETFD) != -1 || errno != EBADF) continue;
        if (stream == 1) outputOpen = false;
        // The lowest free number: this one.
        open("/dev/null", stream == 0 ? O_RDONLY : O_WRONLY);
    }
    return outputOpen;
}

bool StandardStreamIs(int stream, const std::filesystem::path& file)
{
    struct stat open {};
    struct stat named {};
    return fstat(stream, &open) == 0 && stat(file.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

bool IsDevice(const std::filesystem::path& file)
{
    struct stat about {};
    return stat(file.c_str(), &about) == 0 && (S_ISCHR(about.st_mode) || S_ISBLK(about.st_mode));
}

std::vector<std::filesystem::path> LoadedLibraryFiles()
{
    std::vector<std::filesystem::path> files;
    std::error_code status;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", status);
    if (!status) files.push_back(program);
    // Linux gives the main program an empty name here, so it is taken from /proc above and skipped
    // below.
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* list) {
            if (info->dlpi_name && *info->dlpi_name)
                static_cast<std::vector<std::filesystem::path>*>(list)->emplace_back(info->dlpi_name);
            return 0;
        },
        &files);
    return files;
}

std::FILE* OpenScriptFile(const std::filesystem::path& file, std::string& error)
{
    const int descriptor = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    struct stat about {};
    if (fstat(descriptor, &about) != 0 || !S_ISREG(about.st_mode)) {
        error = S_ISDIR(about.st_mode) ? "it is a folder" : "it is not a regular file";
        close(descriptor);
        return nullptr;
    }
    // Non-blocking mode was needed only for the open itself.
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    std::FILE* stream = fdopen(descriptor, "rb");
    if (!stream) {
        error = std::strerror(errno);
        // Once fdopen succeeds the stream owns the descriptor, so it is closed here only on
        // failure.
        close(descriptor);
    }
    return stream;
}

}  // namespace app
