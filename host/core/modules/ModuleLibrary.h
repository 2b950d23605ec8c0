#pragma once
// The operating system's loader for module files, behind one seam so that the
// loader and the registration reader hold no system calls of their own. One
// of ModuleLibraryPosix.cpp (dlopen) and ModuleLibraryWindows.cpp
// (LoadLibraryExW) is built, as CMake chooses for the target.
//
// All on the host's game thread.

#include <cstddef>
#include <filesystem>
#include <string>

namespace host {

// An opened module: what dlopen or LoadLibraryExW returned.
using LibraryHandle = void*;

// Looks at a module file before it is handed to the system loader, for the
// faults that loader does not survive (on Linux, a file cut off inside its
// loadable segments maps past its end and dies of a bus error). Empty when
// the file may be loaded; otherwise why not.
std::string CheckModuleFile(const std::filesystem::path& file);

// Opens the module at an absolute path, its own dependencies resolved from
// its folder and the program's. keepMapped: the module stays in memory for
// the life of the process, whatever CloseLibrary does later (for
// coverage-instrumented builds). Null, with the loader's own text, on failure.
LibraryHandle OpenLibrary(const std::filesystem::path& file, bool keepMapped, std::string& error);

// Drops one reference taken by OpenLibrary; the last one unmaps the module.
// Nothing of the module (code, data, objects it threw) may be used after.
void CloseLibrary(LibraryHandle handle);

// The address of an exported name of the module; null if it has none.
void* FindExport(LibraryHandle handle, const char* name);

// Whether address lies inside the module's own mapped image.
bool AddressInLibrary(const void* address, LibraryHandle handle);

// Whether the exported object at symbol is a whole record of size bytes, as
// far as the platform can tell: on Linux the export's own type and size; on
// Windows, whose exports carry no size, that the bytes lie whole inside one
// read-only, non-executable section of the module. Empty when it is;
// otherwise what was wrong.
std::string CheckExportedRecord(LibraryHandle handle, const void* symbol, std::size_t size);

// Whether the module file is mapped in this process now, asked of the system
// loader (which takes no reference for the question).
bool LibraryIsLoaded(const std::filesystem::path& file);

}  // namespace host
