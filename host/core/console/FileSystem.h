#pragma once
// The file reading and writing of the host's stored settings, which can
// fail halfway, behind one small seam: the whole operations here, and the
// system steps they are made of, each virtual so that a test can make one
// fail or watch the order. The steps are defined in FileSystemPosix.cpp or
// FileSystemWindows.cpp, as CMake chooses for the target.
//
// Game thread only. Every failure's text names what failed and the system's
// own reason.

#include <filesystem>
#include <string>
#include <string_view>

namespace host {

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Replaces file with contents, whole or not at all: written to file.tmp,
    // flushed to the disk, renamed over file, and the folder flushed, so that
    // after a crash or a power cut file is either the old one or the new one.
    // On failure the temporary file is gone and file is as it was, except
    // when only the folder's flush failed, which error then says.
    //
    // file.tmp is always created new, never opened where it stands: whatever
    // holds the name (a temporary file a crash left, a link, a pipe) is
    // removed first, without following it, and the file made again; a
    // folder of that name is left alone and the save fails.
    bool ReplaceFile(const std::filesystem::path& file, const std::string& contents, std::string& error);

    // Writes contents to a file of that name only if none exists: false with
    // taken set when the name is in use (nothing is changed then), false with
    // error on any other failure (and no partial file stays).
    bool CreateNewFile(const std::filesystem::path& file, const std::string& contents, bool& taken,
                       std::string& error);

    // Reads a whole file as bytes. False when it cannot be read, with
    // missing set if there is no file of that name (error then empty), and
    // else the reason (a folder there, no permission, a failing disk).
    virtual bool Read(const std::filesystem::path& file, std::string& contents, bool& missing, std::string& error);

    // The steps. Write creates file (only if new, when exclusive; else
    // truncating it) and writes all of contents, or fails with error and
    // taken set if exclusive and the name was in use; it may leave a partial
    // file. FlushToDisk makes what was written to file, or to the folder's
    // entries, survive a power cut, where the platform allows it. Rename
    // replaces to with from in one step. Remove deletes a file if it exists (never a folder).
    virtual bool Write(const std::filesystem::path& file, const std::string& contents, bool exclusive, bool& taken,
                       std::string& error);
    virtual bool FlushToDisk(const std::filesystem::path& fileOrFolder, std::string& error);
    virtual bool Rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error);
    virtual void Remove(const std::filesystem::path& file);
};

// A path as text for messages: UTF-8, with the platform's own separators
// (a path joined from a folder and a relative name mixes them on Windows).
inline std::string PathText(const std::filesystem::path& path)
{
    return std::filesystem::path(path).make_preferred().u8string();
}

}  // namespace host
