#pragma once
// The file reading and writing of the host's stored settings, which can
// fail halfway, behind one small seam: the whole operations here, and the
// system steps they are made of, each virtual so that a test can make one
// fail or watch the order. The steps are defined in FileSystemPosix.cpp or
// FileSystemWindows.cpp, as CMake chooses for the target.
//
// Game thread only. Every failure's text names what failed and the system's
// own reason.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace host {

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Replaces file with contents, whole or not at all: written to a
    // temporary file of its own beside it, flushed to the disk, renamed over
    // file, and the folder flushed, so that after a crash or a power cut file
    // is either the old one or the new one. On failure the temporary file is
    // gone and file is as it was, except when only the folder's flush failed,
    // which error then says.
    //
    // The temporary file (file.tmp-PROCESS-N) is always created new,
    // exclusively: a name something already holds (another host's save in
    // progress, what a crash left, a link, a folder) is left alone and the
    // next one is taken, so that any number of hosts can save side by side
    // and each rename puts one whole save in place.
    //
    // Where file is a link (or lies in a linked folder), the file it leads
    // to is replaced, in its own folder, and the link stays a link. The
    // file's permissions stay. A file without write permission (read-only,
    // as a player may make it to keep it) is not replaced: the save fails
    // and says so. Something at file that is not a regular file fails too.
    bool ReplaceFile(const std::filesystem::path& file, const std::string& contents, std::string& error);

    // Writes contents to a file of that name only if none exists: false with
    // taken set when the name is in use (nothing is changed then), false with
    // error on any other failure (and no partial file stays).
    bool CreateNewFile(const std::filesystem::path& file, const std::string& contents, bool& taken,
                       std::string& error);

    // Reads a whole regular file as bytes (following a link to one), in as
    // few reads as the system allows. False when it cannot be read, with
    // missing set if there is no file of that name (error then empty), and
    // else the reason: a folder, a pipe or a device there (opened so that a
    // pipe without a writer never waits), more than kMaxReadSize bytes, no
    // permission, a failing disk.
    virtual bool Read(const std::filesystem::path& file, std::string& contents, bool& missing, std::string& error);

    static constexpr std::uintmax_t kMaxReadSize = 16u << 20;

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

    // What ReplaceFile needs to know of the file it replaces: whether
    // something is there, whether it is a regular file, whether it may be
    // written, and its permissions, which KeepPermissions gives the
    // temporary file (nothing on Windows, where a new file inherits them).
    struct Facts {
        bool exists = false;
        bool regular = false;
        bool readOnly = false;
        unsigned permissions = 0;
    };
    bool Inspect(const std::filesystem::path& file, Facts& facts, std::string& error);
    bool KeepPermissions(const std::filesystem::path& file, const Facts& facts, std::string& error);
};

// This process's id, which makes the temporary names of this process's
// saves its own.
unsigned long ProcessId();

// A path as text for messages: UTF-8, with the platform's own separators
// (a path joined from a folder and a relative name mixes them on Windows).
inline std::string PathText(const std::filesystem::path& path)
{
    return std::filesystem::path(path).make_preferred().u8string();
}

}  // namespace host
