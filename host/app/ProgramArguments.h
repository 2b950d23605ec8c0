#pragma once
// The program's command-line arguments as UTF-8, whatever the platform hands
// over: ProgramArgumentsPosix.cpp takes argv as it is (bytes, UTF-8 by
// convention); ProgramArgumentsWindows.cpp asks for the wide command line,
// since Windows' argv is in the local code page and cannot hold every name.
// CMake builds one. Paths made from them go through std::filesystem::u8path.

#include <filesystem>
#include <string>
#include <vector>

namespace app {

// Main thread, from main. The arguments after the program's name.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Main thread, before standard input is read: it then gives its bytes as
// they are. On Linux it always does; on Windows its text mode would end it
// at a Ctrl-Z byte and turn line breaks into something else.
void ReadStandardInputAsBytes();

}  // namespace app
