#pragma once
// The file operations the host's stored settings make that can fail halfway,
// behind one small seam, so that tests can make them fail.

#include <filesystem>

namespace host {

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // Replaces `to` with `from` in one step; false if it did not happen.
    virtual bool Rename(const std::filesystem::path& from, const std::filesystem::path& to);
};

}  // namespace host
