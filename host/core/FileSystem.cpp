/*
 * Renames through the C library and turns its zero-on-success result into a bool.
 */
#include "FileSystem.h"

#include <cstdio>

namespace host {

bool FileSystem::Rename(const std::filesystem::path& from, const std::filesystem::path& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace host
