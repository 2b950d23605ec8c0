/*
 * Keeps variable values and key binds in a text file between sessions. Load fills values_ and
 * binds_ from it, the two Restore methods hand them to the console, and Save takes the console's
 * state back and rewrites the whole file through a temporary one. RestoreBinds has to run before
 * RestoreVariables, which ends in a Save that replaces binds_ with the console's binds.
 * savingEnabled_ goes false when the old file could not be read or copied aside, and from then on
 * Save leaves the file alone.
 */
#include "SettingsStore.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <system_error>

namespace host {

namespace {

constexpr std::size_t kMaxLineLength = 4096;

// The unsigned type lets bytes from 0x80 up, as in UTF-8 text, pass; as signed values they would
// fall below 0x20.
bool IsPrintableText(const std::string& text)
{
    for (const unsigned char c : text) {
        if (c < 0x20 && c != '\t') return false;
        if (c == 0x7f) return false;
    }
    return true;
}

}  // namespace

// The result never contains a raw line break, which Load relies on when it cuts the file into
// lines. A tab comes out as \x09.
std::string QuoteSetting(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string quoted = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (byte < 0x20 || byte == 0x7f) {
            // Other control bytes are written as \xHH, so that every line of
            // the file stays plain text.
            quoted += "\\x";
            // The high four bits, then the low four: 0x1B gives 1 and B.
            quoted += hex[byte >> 4];
            quoted += hex[byte & 0x0f];
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

// Undoes QuoteSetting. On false, out may hold the part decoded so far, so it is of use only after
// true.
bool UnquoteSetting(const std::string& text, std::string& out)
{
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') return false;
    out.clear();
    const std::size_t end = text.size() - 1;  // the closing quote
    for (std::size_t i = 1; i < end; ++i) {
        char c = text[i];
        // A bare quote before the last one means more than one quoted text, as in "a" "b".
        if (c == '"') return false;
        if (c == '\\') {
            // The backslash stood right before the final quote and escapes it, so nothing closes
            // the text.
            if (++i >= end) return false;
            c = text[i];
            if (c == 'n') {
                c = '\n';
            } else if (c == 'x') {
                // Both digits must lie before the closing quote. For "\x1B" i is 2 and end is 5,
                // so index 4 is still inside, and the byte becomes 1 * 16 + 11 = 27.
                if (i + 2 >= end || HexDigit(text[i + 1]) < 0 || HexDigit(text[i + 2]) < 0) return false;
                c = static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
                i += 2;
            } else if (c != '"' && c != '\\') {
                return false;
            }
        }
        out += c;
    }
    return true;
}

SettingsStore::SettingsStore(std::filesystem::path file, Record& record, bool enabled)
    : commitFile([](const std::filesystem::path& from, const std::filesystem::path& to) {
          // POSIX rename replaces an existing target in one step, so the settings file is either
          // the old one or the new one.
          return std::rename(from.c_str(), to.c_str()) == 0;
      }),
      file_(std::move(file)),
      record_(record),
      savingEnabled_(enabled)
{
}

void SettingsStore::Report(const std::string& text)
{
    record_.Add(RecordKind::Settings, "", text);
}

void SettingsStore::Load()
{
    if (!savingEnabled_) return;
    std::error_code status;
    // No file yet is no error: saving stays on, and the first Save creates it.
    if (!std::filesystem::exists(file_, status)) return;
    std::ifstream in(file_, std::ios::binary);
    // Opening a directory as a stream can succeed on POSIX systems, hence the second test.
    if (!in || std::filesystem::is_directory(file_, status)) {
        savingEnabled_ = false;
        Report("cannot read " + file_.string() + "; settings will not be saved over it");
        return;
    }
    std::stringstream contents;
    contents << in.rdbuf();
    // Kept after loading, because RestoreVariables may still need to set the file aside later.
    loadedText_ = contents.str();
    const std::string& text = loadedText_;

    int lineNumber = 0;
    int damaged = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string error;
        if (line.size() > kMaxLineLength) error = "line too long";
        else if (!ParseLine(line, error) && error.empty()) error = "not a setting";
        if (!error.empty()) {
            ++damaged;
            Report(file_.filename().string() + " line " + std::to_string(lineNumber) + " ignored: " + error);
        }
    }
    // Save ends every line with a line break, so a missing one means the file was cut short. The
    // last line is still parsed, but the file counts as damaged.
    const bool truncated = !text.empty() && text.back() != '\n';
    if (truncated) Report(file_.filename().string() + " ends in the middle of a line");
    if (damaged == 0 && !truncated) {
        Report("read " + std::to_string(values_.size()) + " value(s) and " + std::to_string(binds_.size()) +
               " bind(s) from " + file_.filename().string());
        return;
    }

    SetAsideDamagedFile();
    if (savingEnabled_)
        Report("kept " + std::to_string(values_.size()) + " value(s) and " + std::to_string(binds_.size()) + " bind(s)");
}

void SettingsStore::SetAsideDamagedFile()
{
    if (!setAside_.empty()) return;  // once per start is enough
    // Keep the file as it was read, for the player to look at; its good
    // lines live on in the new one.
    setAside_ = file_;
    setAside_ += ".damaged-" + std::to_string(std::time(nullptr));
    std::ofstream aside(setAside_, std::ios::binary | std::ios::trunc);
    aside << loadedText_;
    // Flushed before the test, so that a failed write shows in the stream's state.
    aside.flush();
    if (!aside) {
        // Without a copy, the next Save would destroy the only one there is.
        savingEnabled_ = false;
        Report("could not set the damaged file aside; settings will not be saved over it");
        return;
    }
    Report("damaged settings file set aside as " + setAside_.filename().string());
}

// Blank and comment lines return true and store nothing. A name that occurs twice keeps its last
// value.
bool SettingsStore::ParseLine(const std::string& line, std::string& error)
{
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed.rfind("//", 0) == 0) return true;
    if (!IsPrintableText(trimmed)) {
        error = "not text";
        return false;
    }
    const std::size_t nameEnd = trimmed.find(' ');
    if (nameEnd == std::string::npos) return false;
    const std::string name = trimmed.substr(0, nameEnd);
    // For bind F1 "say hi", name is bind, rest is F1 "say hi", and below the key becomes F1 and
    // the command say hi.
    std::string rest = Trim(trimmed.substr(nameEnd));
    if (name == "bind") {
        const std::size_t keyEnd = rest.find(' ');
        if (keyEnd == std::string::npos) return false;
        const std::string key = rest.substr(0, keyEnd);
        std::string command;
        if (!IsBareName(key) || !UnquoteSetting(Trim(rest.substr(keyEnd)), command) || Trim(command).empty()) {
            error = "not a bind";
            return false;
        }
        binds_[key] = command;
        return true;
    }
    std::string value;
    if (!IsBareName(name) || !UnquoteSetting(rest, value)) {
        error = "not a variable and a quoted value";
        return false;
    }
    values_[name] = value;
    return true;
}

void SettingsStore::RestoreBinds(Console& console)
{
    // Makes Save return at once should a change in the console lead to it; it would otherwise
    // assign binds_ while this loop walks it.
    restoring_ = true;
    for (const auto& [key, command] : binds_) console.SetBind(key, command);
    restoring_ = false;
}

// Applies only the stored values whose variable exists, belongs to owner and is meant to be saved.
// The others stay in values_, so the Save at the end writes them back for a later call.
void SettingsStore::RestoreVariables(Console& console, OwnerId owner)
{
    restoring_ = true;
    for (const auto& [name, value] : values_) {
        const Console::Variable* variable = console.FindVariable(name);
        if (!variable || variable->owner != owner || !variable->settings.saveToConfig) continue;
        if (console.SetValue(name, value)) {
            Report("restored " + name + " = " + QuoteSetting(value));
            continue;
        }
        Report("stored value " + QuoteSetting(value) + " for " + name + " refused");
        // The closing Save writes the variable's current value over the refused one, so the file
        // as read is copied first.
        SetAsideDamagedFile();
    }
    restoring_ = false;
    Save(console);
}

void SettingsStore::Save(const Console& console)
{
    if (restoring_ || !savingEnabled_) return;
    for (const Console::Variable& variable : console.Variables()) {
        // Merges into values_, so values of variables not registered now survive. binds_ below is
        // replaced instead, so a bind removed from the console also leaves the file.
        if (variable.settings.saveToConfig) values_[variable.name] = variable.value;
    }
    binds_ = console.Binds();

    std::ostringstream out;
    out << "// Stored by the sandbox host: variable values and key binds.\n";
    for (const auto& [name, value] : values_) out << name << ' ' << QuoteSetting(value) << '\n';
    for (const auto& [key, command] : binds_) out << "bind " << key << ' ' << QuoteSetting(command) << '\n';

    std::error_code status;
    std::filesystem::create_directories(file_.parent_path(), status);
    // In the same folder as the real file, which keeps the rename within one file system.
    std::filesystem::path temporary = file_;
    temporary += ".tmp";
    {
        // The enclosing block closes the stream before commitFile renames the file. If the write
        // fails, the settings file has not been touched.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << out.str();
        file.flush();
        if (!file) {
            Report("could not write " + temporary.string());
            return;
        }
    }
    if (!commitFile(temporary, file_)) {
        std::filesystem::remove(temporary, status);
        Report("could not replace " + file_.string() + "; the previous settings stay");
    }
}

}  // namespace host
