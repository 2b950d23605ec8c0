#pragma once
// What the program asks of the system about the files around the process:
// its standard streams, the libraries it runs on, a script opened to be
// read. ProcessFilesPosix.cpp or ProcessFilesWindows.cpp; CMake builds one.
// Main thread only.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace app {

// At start, before anything is opened: a standard stream (0, 1 or 2) that is
// closed is opened on the null device, so that no file the program opens
// later takes its number and receives what was meant for the stream. False
// if standard output was closed: the transcript then has nowhere to go.
// Nothing on Windows, where a missing standard handle fails each write.
bool MakeStandardStreamsSafe();

// Whether standard stream (0, 1 or 2) is file itself, however it is named;
// false where it is not or cannot be told.
bool StandardStreamIs(int stream, const std::filesystem::path& file);

// Whether file is a device (a terminal, the null device), which holds
// nothing that writing to it could destroy.
bool IsDevice(const std::filesystem::path& file);

// The files of the program and of every library it has loaded now.
std::vector<std::filesystem::path> LoadedLibraryFiles();

// Opens a script to be read as bytes: a regular file only, opened so that
// a pipe without a writer cannot hold the program. Null, with the reason,
// when it cannot be read.
std::FILE* OpenScriptFile(const std::filesystem::path& file, std::string& error);

}  // namespace app
