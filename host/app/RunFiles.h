#pragma once
// Every file one run of the program touches, known in one place: the
// script, the recording, the stored settings with the temporary files and
// copies named after them, the modules and libraries the program runs on,
// the pictures and the screenshot, the standard streams. Nothing the
// program writes may be anything it reads or writes otherwise: the
// recording must not empty the script, the stored settings, a module or a
// library while they are in use, nor land in a file a save or a picture
// will replace. Checked once, before anything is opened for writing. Main
// thread only.

#include <filesystem>
#include <string>
#include <vector>

namespace app {

class RunFiles {
public:
    // A file the run reads (or keeps mapped), what names it in messages.
    void Reads(const std::string& what, const std::filesystem::path& file);
    // A file the run writes.
    void Writes(const std::string& what, const std::filesystem::path& file);
    // A folder the run writes files into, which nothing else written may lie in.
    void WritesInto(const std::string& what, const std::filesystem::path& folder);
    // A file that is replaced through files named after it beside it (a
    // save's temporary files, damaged copies set aside): none of them may
    // be written either.
    void ReplacesThrough(const std::string& what, const std::filesystem::path& file);
    // Standard input, output or error (0, 1, 2).
    void Stream(const std::string& what, int stream);

    // Why a written file may not be written: "--record names the script";
    // empty when nothing clashes. A device (a terminal, the null device)
    // holds nothing to protect, and clashes with nothing.
    std::string Clash() const;

private:
    enum class Use { Read, Write, Folder, Family, Stream };
    struct Entry {
        std::string what;
        std::filesystem::path file;
        Use use;
        int stream;
    };
    bool Touches(const Entry& written, const Entry& other) const;

    std::vector<Entry> entries_;
};

}  // namespace app
