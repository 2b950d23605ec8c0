/*
 * Records through a Win32 handle, kept as an integer in which -1, the value of
 * INVALID_HANDLE_VALUE, means closed. The share mode given at opening does the work of a lock and
 * lasts until the handle is closed. Only a fully successful Open stores the handle, and a failed
 * Append closes it, so later appends are refused until the next Open.
 */
#include <windows.h>

#include <algorithm>

#include "RecordingFile.h"
#include "WindowsErrors.h"

namespace app {

namespace {

HANDLE Handle(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

RecordingFile::~RecordingFile()
{
    Close();
}

void RecordingFile::Close()
{
    if (handle_ != -1) CloseHandle(Handle(handle_));
    handle_ = -1;
}

bool RecordingFile::Open(const std::filesystem::path& file, std::string& error)
{
    Close();
    whole_ = 0;
    // Shared for reading only: a second writer is refused by the system.
    // Not emptied on opening, so that another program's recording stays
    // whole when this one is refused.
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        error = code == ERROR_SHARING_VIOLATION ? "another program has it open (recording into it, or holding it)"
                                                : host::WindowsErrorText(code, file.filename().u8string());
        return false;
    }
    regular_ = GetFileType(handle) == FILE_TYPE_DISK;
    // A fresh handle's file pointer is at 0, so setting the end there empties the file. This is
    // reached only once the system has granted the exclusive write.
    if (regular_ && !SetEndOfFile(handle)) {
        error = host::WindowsErrorText(GetLastError(), file.filename().u8string());
        CloseHandle(handle);
        return false;
    }
    handle_ = reinterpret_cast<std::intptr_t>(handle);
    return true;
}

bool RecordingFile::Append(std::string_view text, std::string& error)
{
    if (handle_ == -1) {
        error = "the file is closed";
        return false;
    }
    std::size_t written = 0;
    while (written < text.size()) {
        // WriteFile counts in a DWORD, which a size_t may exceed. A text of 2.5 GiB goes out as 1
        // GiB, 1 GiB and 0.5 GiB.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - written, 1u << 30));
        DWORD count = 0;
        if (!WriteFile(Handle(handle_), text.data() + written, chunk, &count, nullptr) || count == 0) {
            error = host::WindowsErrorText(GetLastError());
            if (regular_) {
                LARGE_INTEGER end{};
                end.QuadPart = static_cast<LONGLONG>(whole_);
                // SetEndOfFile cuts at the file pointer, which stands after the partial text, so
                // it is first moved back to whole_, the end of the last complete text.
                if (!SetFilePointerEx(Handle(handle_), end, nullptr, FILE_BEGIN) || !SetEndOfFile(Handle(handle_)))
                    error += " (and it could not be cut back)";
            }
            Close();
            return false;
        }
        written += count;
    }
    whole_ += text.size();
    return true;
}

}  // namespace app
