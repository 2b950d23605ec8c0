// The file system's steps on Windows: the system's own calls, so that each
// failure keeps its error code, and the rename is written through.

#include <windows.h>

#include <algorithm>

#include "FileSystem.h"
#include "WindowsErrors.h"

namespace host {

namespace {

// Writes all of text to handle, however many calls it takes.
bool WriteAll(HANDLE handle, std::string_view text, std::string& error)
{
    std::size_t written = 0;
    while (written < text.size()) {
        // WriteFile counts in 32 bits, so a longer text goes in pieces of at most 1 GiB: 2.5 GiB
        // takes calls of 1, 1 and 0.5. An empty text makes no call and succeeds.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - written, 1u << 30));
        DWORD count = 0;
        if (!WriteFile(handle, text.data() + written, chunk, &count, nullptr) || count == 0) {
            error = WindowsErrorText(GetLastError());
            return false;
        }
        written += count;
    }
    return true;
}

}  // namespace

bool FileSystem::Read(const std::filesystem::path& file, std::string& contents, bool& missing, std::string& error)
{
    contents.clear();
    // Sharing read, write and delete lets the open succeed while another program has the file open
    // for writing, as long as that program shares reading.
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // Taken at once, since building the file name for the message may itself change the last
        // error.
        const DWORD code = GetLastError();
        // A folder that does not exist counts as a missing file too; error is then left untouched,
        // and callers tell the two failures apart by missing.
        missing = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
        if (!missing) error = WindowsErrorText(code, file.filename().u8string());
        return false;
    }
    missing = false;
    // A disk file only: a pipe or a device is no settings file.
    LARGE_INTEGER size{};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &size)) {
        error = "not a regular file";
        CloseHandle(handle);
        return false;
    }
    // Checked before the buffer is sized, so an oversized file costs no memory.
    if (static_cast<std::uintmax_t>(size.QuadPart) > kMaxReadSize) {
        error = "larger than " + std::to_string(kMaxReadSize) + " bytes";
        CloseHandle(handle);
        return false;
    }
    // One read for the whole file as it stands; one more finds its end.
    contents.resize(static_cast<std::size_t>(size.QuadPart) + 1);
    // For a file of 100 bytes the buffer holds 101: the first read brings 100, the second has one
    // byte of room and returns 0, which ends the loop.
    std::size_t filled = 0;
    for (;;) {
        // Reached only when the file grew after its size was taken. The buffer doubles up to one
        // byte past the bound, and that extra byte tells a file of exactly kMaxReadSize, which is
        // accepted, from a larger one.
        if (filled == contents.size()) {
            if (filled > kMaxReadSize) {
                error = "larger than " + std::to_string(kMaxReadSize) + " bytes";
                CloseHandle(handle);
                contents.clear();
                return false;
            }
            contents.resize(std::min<std::size_t>(contents.size() * 2, kMaxReadSize + 1));
        }
        DWORD count = 0;
        // Never 0, because a full buffer was grown above; a count of 0 therefore means the end of
        // the file.
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(contents.size() - filled, 1u << 30));
        if (!ReadFile(handle, contents.data() + filled, wanted, &count, nullptr)) {
            error = WindowsErrorText(GetLastError(), file.filename().u8string());
            CloseHandle(handle);
            contents.clear();
            return false;
        }
        if (count == 0) break;
        filled += count;
    }
    contents.resize(filled);
    CloseHandle(handle);
    return true;
}

bool FileSystem::Inspect(const std::filesystem::path& file, Facts& facts, std::string& error)
{
    facts = Facts{};
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        // An absent file is an answer, not a failure: facts keeps its defaults and error stays as
        // it was.
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return true;
        error = WindowsErrorText(code, file.filename().u8string());
        return false;
    }
    facts.exists = true;
    facts.regular = (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
    facts.readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    // The raw attribute bits, not a mode as on Linux.
    facts.permissions = attributes;
    return true;
}

// Succeeds without touching the file: the attributes Inspect stored are not applied on this
// system.
bool FileSystem::KeepPermissions(const std::filesystem::path&, const Facts&, std::string&)
{
    return true;
}

unsigned long ProcessId()
{
    return static_cast<unsigned long>(GetCurrentProcessId());
}

bool FileSystem::Write(const std::filesystem::path& file, const std::string& contents, bool exclusive, bool& taken,
                       std::string& error)
{
    taken = false;
    // Share mode 0 keeps others from opening the file until it is closed. CREATE_NEW fails if the
    // name exists, while CREATE_ALWAYS empties the existing file.
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, exclusive ? CREATE_NEW : CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        // error is filled in this case as well, so a caller trying names in turn has to look at
        // taken first.
        taken = exclusive && (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS);
        error = WindowsErrorText(code, file.filename().u8string());
        return false;
    }
    if (!WriteAll(handle, contents, error)) {
        CloseHandle(handle);
        return false;
    }
    if (!CloseHandle(handle)) {
        error = WindowsErrorText(GetLastError());
        return false;
    }
    return true;
}

bool FileSystem::FlushToDisk(const std::filesystem::path& fileOrFolder, std::string& error)
{
    // A folder's entries are flushed by the write-through rename instead;
    // Windows has no flush for a folder.
    std::error_code status;
    // With status passed, a path that cannot be examined gives false instead of throwing, and the
    // open below then reports the reason.
    if (std::filesystem::is_directory(fileOrFolder, status)) return true;
    // Opened without following a link: what is flushed is the file the host made.
    HANDLE handle = CreateFileW(fileOrFolder.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    // FlushFileBuffers needs a handle with write access, hence GENERIC_WRITE. The error is read
    // before CloseHandle can replace it.
    if (handle == INVALID_HANDLE_VALUE || !FlushFileBuffers(handle)) {
        error = WindowsErrorText(GetLastError());
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
        return false;
    }
    CloseHandle(handle);
    return true;
}

bool FileSystem::Rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error)
{
    // Without MOVEFILE_COPY_ALLOWED a move to another volume fails rather than turning into a
    // copy, so both paths must be on one volume.
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    error = WindowsErrorText(GetLastError());
    return false;
}

}  // namespace host
