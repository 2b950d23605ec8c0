#include "FileSystem.h"

#include <atomic>

namespace host {

namespace {

// Tells this process's saves apart, whichever host of it saves.
std::atomic<unsigned long> saveNumber{0};

}  // namespace

bool FileSystem::ReplaceFile(const std::filesystem::path& file, const std::string& contents, std::string& error)
{
    // Through any link, at the file or in its folders: the file replaced is
    // the one the player's link leads to, and the link stays.
    std::error_code status;
    std::filesystem::path target = std::filesystem::weakly_canonical(file, status);
    if (status) target = file;
    Facts facts;
    if (!Inspect(target, facts, error)) {
        error = "could not replace " + PathText(file) + ": " + error + "; the previous file stays";
        return false;
    }
    if (facts.exists && !facts.regular) {
        error = "could not replace " + PathText(file) + ": it is not a regular file; it stays as it is";
        return false;
    }
    if (facts.readOnly) {
        error = "did not replace " + PathText(file) + ": it is read-only; it stays as it is";
        return false;
    }
    // A name of this save's own, made exclusively: what holds a name (another
    // host's save in progress, what a crash left, a link) is never opened.
    constexpr int kMaxTries = 100;
    std::filesystem::path temporary;
    bool taken = true;
    bool written = false;
    for (int attempt = 0; attempt < kMaxTries && taken; ++attempt) {
        temporary = target;
        temporary += ".tmp-" + std::to_string(ProcessId()) + "-" + std::to_string(++saveNumber);
        written = Write(temporary, contents, true, taken, error);
    }
    if (taken) {
        error = "could not write " + PathText(file) + ": " + std::to_string(kMaxTries) +
                " temporary names beside it are taken; the previous file stays";
        return false;
    }
    // A partial temporary file would hold the very space a full disk lacks,
    // and would be mistaken for settings; it goes on every failure.
    if (!written || !KeepPermissions(temporary, facts, error) || !FlushToDisk(temporary, error)) {
        error = "could not write " + PathText(temporary) + ": " + error + "; the previous file stays";
        Remove(temporary);
        return false;
    }
    if (!Rename(temporary, target, error)) {
        error = "could not replace " + PathText(file) + ": " + error + "; the previous file stays";
        Remove(temporary);
        return false;
    }
    // The rename itself lives in the folder's entries.
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    if (!FlushToDisk(folder, error)) {
        error = "replaced " + PathText(file) + " but could not flush its folder: " + error;
        return false;
    }
    return true;
}

bool FileSystem::CreateNewFile(const std::filesystem::path& file, const std::string& contents, bool& taken,
                               std::string& error)
{
    taken = false;
    if (!Write(file, contents, true, taken, error)) {
        if (!taken) Remove(file);
        error = "could not write " + PathText(file) + ": " + error;
        return false;
    }
    if (!FlushToDisk(file, error)) {
        Remove(file);
        error = "could not write " + PathText(file) + ": " + error;
        return false;
    }
    return true;
}

void FileSystem::Remove(const std::filesystem::path& file)
{
    // Files only: a folder in the way of a temporary file is not the host's.
    std::error_code ignored;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(file, ignored)))
        std::filesystem::remove(file, ignored);
}

}  // namespace host
