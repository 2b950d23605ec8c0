/*
 * Splits the wide command line into UTF-8 arguments and switches standard input to binary mode.
 */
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
    // Index 0 is the program's name. If the split failed, wide is null and the list stays empty.
    for (int i = 1; wide && i < count; ++i) arguments.push_back(std::filesystem::path(wide[i]).u8string());
    if (wide) LocalFree(wide);
    return arguments;
}

void ReadStandardInputAsBytes()
{
    _setmode(_fileno(stdin), _O_BINARY);
}

}  // namespace app
