#include "FileSystem.h"

namespace host {

bool FileSystem::ReplaceFile(const std::filesystem::path& file, const std::string& contents, std::string& error)
{
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    bool taken = false;
    // Made new, so that nothing already there is opened: what holds the
    // name goes first (Remove follows no link and leaves a folder alone).
    bool written = Write(temporary, contents, true, taken, error);
    if (!written && taken) {
        Remove(temporary);
        written = Write(temporary, contents, true, taken, error);
        if (!written && taken) error = "a folder, or something else the host does not remove, holds the name (" + error + ")";
    }
    // A partial temporary file would hold the very space a full disk lacks,
    // and would be mistaken for settings; it goes on every failure.
    if (!written || !FlushToDisk(temporary, error)) {
        error = "could not write " + PathText(temporary) + ": " + error + "; the previous file stays";
        if (!taken) Remove(temporary);
        return false;
    }
    if (!Rename(temporary, file, error)) {
        error = "could not replace " + PathText(file) + ": " + error + "; the previous file stays";
        Remove(temporary);
        return false;
    }
    // The rename itself lives in the folder's entries.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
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
