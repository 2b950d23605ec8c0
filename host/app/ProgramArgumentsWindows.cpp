#include <windows.h>
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include <filesystem>

#include "ProgramArguments.h"

namespace app {

std::vector<std::string> ProgramArguments(int, char**)
{
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; wide && i < count; ++i) arguments.push_back(std::filesystem::path(wide[i]).u8string());
    if (wide) LocalFree(wide);
    return arguments;
}

void ReadStandardInputAsBytes()
{
    _setmode(_fileno(stdin), _O_BINARY);
}

bool StandardInputIs(const std::filesystem::path& file)
{
    BY_HANDLE_FILE_INFORMATION input{};
    if (!GetFileInformationByHandle(GetStdHandle(STD_INPUT_HANDLE), &input)) return false;
    HANDLE handle = CreateFileW(file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION named{};
    const bool known = GetFileInformationByHandle(handle, &named);
    CloseHandle(handle);
    return known && input.dwVolumeSerialNumber == named.dwVolumeSerialNumber &&
           input.nFileIndexHigh == named.nFileIndexHigh && input.nFileIndexLow == named.nFileIndexLow;
}

}  // namespace app
