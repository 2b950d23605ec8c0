/*
 * Answers questions about the process's files through Win32 handles. Two handles mean one file
 * when the volume serial number and both halves of the file index agree, whatever names led to
 * them. The handles opened for a query are closed before it returns; the script's handle instead
 * passes to a C stream.
 */
#include <windows.h>
#include <tlhelp32.h>

#include <fcntl.h>
#include <io.h>

#include "ProcessFiles.h"
#include "WindowsErrors.h"

namespace app {

bool MakeStandardStreamsSafe()
{
    return true;
}

namespace {

bool SameFile(HANDLE one, const std::filesystem::path& file)
{
    BY_HANDLE_FILE_INFORMATION open{};
    if (one == INVALID_HANDLE_VALUE || one == nullptr || !GetFileInformationByHandle(one, &open)) return false;
    // Access 0 asks for attributes only, so a file that another handle holds without sharing can
    // still be identified.
    HANDLE handle = CreateFileW(file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION named{};
    const bool known = GetFileInformationByHandle(handle, &named);
    CloseHandle(handle);
    return known && open.dwVolumeSerialNumber == named.dwVolumeSerialNumber &&
           open.nFileIndexHigh == named.nFileIndexHigh && open.nFileIndexLow == named.nFileIndexLow;
}

}  // namespace

bool StandardStreamIs(int stream, const std::filesystem::path& file)
{
    const DWORD which[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    // The range test comes first because stream indexes the array.
    return stream >= 0 && stream <= 2 && SameFile(GetStdHandle(which[stream]), file);
}

bool IsDevice(const std::filesystem::path& file)
{
    HANDLE handle = CreateFileW(file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const bool device = GetFileType(handle) == FILE_TYPE_CHAR;
    CloseHandle(handle);
    return device;
}

std::vector<std::filesystem::path> LoadedLibraryFiles()
{
    std::vector<std::filesystem::path> files;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, GetCurrentProcessId());
    if (snapshot == INVALID_HANDLE_VALUE) return files;
    MODULEENTRY32W entry{};
    // Module32FirstW fails unless the size is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Module32FirstW(snapshot, &entry); more; more = Module32NextW(snapshot, &entry))
        files.emplace_back(entry.szExePath);
    CloseHandle(snapshot);
    return files;
}

std::FILE* OpenScriptFile(const std::filesystem::path& file, std::string& error)
{
    // The backup flag lets a folder be opened at all, so that it can be reported as a folder below
    // rather than as access denied.
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = host::WindowsErrorText(GetLastError(), file.filename().u8string());
        return nullptr;
    }
    BY_HANDLE_FILE_INFORMATION about{};
    const bool known = GetFileInformationByHandle(handle, &about);
    // A pipe or a console is no disk file and is turned away here, before anything is read from
    // it.
    if (GetFileType(handle) != FILE_TYPE_DISK || !known || (about.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = known && (about.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? "it is a folder"
                                                                             : "it is not a regular file";
        CloseHandle(handle);
        return nullptr;
    }
    // From here the descriptor owns the handle: closing the descriptor closes both. Until this
    // succeeds the handle must be closed by itself.
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (descriptor < 0) {
        error = "it cannot be opened";
        CloseHandle(handle);
        return nullptr;
    }
    std::FILE* stream = _fdopen(descriptor, "rb");
    if (!stream) {
        error = "it cannot be opened";
        // A successful _fdopen passes ownership on again, so the caller's fclose releases stream,
        // descriptor and handle together.
        _close(descriptor);
    }
    return stream;
}

}  // namespace app
