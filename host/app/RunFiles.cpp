/*
 * Collects the files of a run as entries, each with a use, and looks for a written one that
 * collides with another entry. The use of the other entry picks the test: same file, inside a
 * folder, named after a stored file, or behind a standard stream. Paths are compared resolved, so
 * relative spellings and links do not hide a collision. The entries must be complete before Clash
 * is asked, as it sees only what was added.
 */
#include "RunFiles.h"

#include <algorithm>
#include <cwctype>
#include <system_error>

#include "ProcessFiles.h"

namespace app {

namespace {

// A path as the system resolves it: absolute, every link that exists
// followed, and on Windows in one case, as the file system compares names.
std::filesystem::path Resolved(const std::filesystem::path& file)
{
    std::error_code status;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(file, status);
    // If links cannot be followed, the path is still made absolute and its dot parts are removed
    // by text alone.
    if (status) resolved = std::filesystem::absolute(file, status).lexically_normal();
#ifdef _WIN32
    std::wstring text = resolved.make_preferred().native();
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
    resolved = text;
#endif
    return resolved;
}

// The same path without following the last part if it is a link.
std::filesystem::path Spelled(const std::filesystem::path& file)
{
    // For a link settings.txt that points to /data/s.txt, Resolved gives /data/s.txt while this
    // keeps the link's own folder and name.
    return Resolved(file.parent_path()) / file.filename();
}

bool SameFile(const std::filesystem::path& one, const std::filesystem::path& other)
{
    std::error_code status;
    // This catches hard links, which have different paths, but it needs existing files. One yet to
    // be created is compared by its resolved path.
    if (std::filesystem::equivalent(one, other, status) && !status) return true;
    return Resolved(one) == Resolved(other);
}

bool Inside(const std::filesystem::path& file, const std::filesystem::path& folder)
{
    const std::filesystem::path inner = Resolved(file);
    const std::filesystem::path outer = Resolved(folder);
    // Climbs from the file's folder: /a/b/c.txt tries /a/b, /a and /. The root is its own parent,
    // so the loop must stop there. The folder itself does not count as inside.
    for (std::filesystem::path parent = inner.parent_path(); !parent.empty(); parent = parent.parent_path()) {
        if (parent == outer) return true;
        if (parent == parent.parent_path()) break;
    }
    return false;
}

// Whether file lies beside stored under a name that starts with stored's.
bool NamedAfter(const std::filesystem::path& file, const std::filesystem::path& stored)
{
    // Either path may be a link, so both forms of each are tried, four pairs in all. Beside
    // settings.txt, settings.txt.tmp matches and old-settings.txt does not.
    for (const std::filesystem::path& base : {Resolved(stored), Spelled(stored)}) {
        for (const std::filesystem::path& candidate : {Resolved(file), Spelled(file)}) {
            if (candidate.parent_path() == base.parent_path() &&
                candidate.filename().native().rfind(base.filename().native(), 0) == 0)
                return true;
        }
    }
    return false;
}

}  // namespace

void RunFiles::Reads(const std::string& what, const std::filesystem::path& file)
{
    entries_.push_back({what, file, Use::Read, -1});
}

void RunFiles::Writes(const std::string& what, const std::filesystem::path& file)
{
    entries_.push_back({what, file, Use::Write, -1});
}

void RunFiles::WritesInto(const std::string& what, const std::filesystem::path& folder)
{
    entries_.push_back({what, folder, Use::Folder, -1});
}

void RunFiles::ReplacesThrough(const std::string& what, const std::filesystem::path& file)
{
    entries_.push_back({what, file, Use::Family, -1});
}

void RunFiles::Stream(const std::string& what, int stream)
{
    entries_.push_back({what, std::filesystem::path(), Use::Stream, stream});
}

// Expects written to be a Write entry with a real path; other may have any use, and its file is
// empty when it is a stream.
bool RunFiles::Touches(const Entry& written, const Entry& other) const
{
    switch (other.use) {
    case Use::Read:
    case Use::Write:
        return SameFile(written.file, other.file);
    case Use::Folder:
        return Inside(written.file, other.file);
    case Use::Family:
        return SameFile(written.file, other.file) || NamedAfter(written.file, other.file);
    case Use::Stream:
        return StandardStreamIs(other.stream, written.file);
    }
    return false;
}

std::string RunFiles::Clash() const
{
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& written = entries_[i];
        if (written.use != Use::Write || IsDevice(written.file)) continue;
        for (std::size_t j = 0; j < entries_.size(); ++j) {
            // Other entries are tried in the order they were added, before and after this one, and
            // the first collision is reported. Two written entries with one path collide as well.
            if (j != i && Touches(written, entries_[j])) return written.what + " names " + entries_[j].what;
        }
    }
    return {};
}

}  // namespace app
