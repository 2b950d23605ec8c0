#include "SettingsStore.h"

#include <cstdio>
#include <ctime>
#include <string_view>
#include <system_error>

namespace host {

namespace {

bool IsPrintableText(const std::string& text)
{
    for (const unsigned char c : text) {
        if (c < 0x20 && c != '\t') return false;
        if (c == 0x7f) return false;
    }
    return true;
}

// The line Save writes for one entry, appended to out: prefix ("" or
// "bind "), the name, the quoted value and the line break.
void AppendLine(std::string& out, const char* prefix, const std::string& name, const std::string& value)
{
    out += prefix;
    out += name;
    out += ' ';
    AppendQuoted(out, value);
    out += '\n';
}

constexpr const char* kBindPrefix = "bind ";
constexpr const char* kHeader = "// Stored by the sandbox host: variable values and key binds.\n";

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path file, Record& record, bool enabled,
                             std::shared_ptr<FileSystem> fileSystem)
    : file_(std::move(file)),
      record_(record),
      fileSystem_(fileSystem ? std::move(fileSystem) : std::make_shared<FileSystem>()),
      enabled_(enabled),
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
    bool missing = false;
    std::string error;
    if (!fileSystem_->Read(file_, loadedText_, missing, error)) {
        if (missing) return;
        savingEnabled_ = false;
        Report("cannot read " + PathText(file_) + " (" + error + "); nothing will be saved this run");
        return;
    }
    storedText_ = loadedText_;
    storedTextKnown_ = true;
    // As Windows editors write it, a byte-order mark may start the file; it
    // is no part of the first line.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    const std::string_view text = std::string_view(loadedText_).substr(
        std::string_view(loadedText_).rfind(kByteOrderMark, 0) == 0 ? kByteOrderMark.size() : 0);

    int lineNumber = 0;
    int damaged = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string error;
        if (line.size() > kMaxLineLength) error = "line too long";
        else if (!ParseLine(line, error) && error.empty()) error = "not a setting";
        if (!error.empty()) {
            ++damaged;
            Report(PathText(file_.filename()) + " line " + std::to_string(lineNumber) + " ignored: " + error);
        }
    }
    const bool truncated = !text.empty() && text.back() != '\n';
    if (truncated) Report(PathText(file_.filename()) + " ends in the middle of a line");
    damagedLines_ = damaged + (truncated ? 1 : 0);
    if (damaged == 0 && !truncated) {
        Report("read " + std::to_string(values_.size()) + " value(s) and " + std::to_string(binds_.size()) +
               " bind(s) from " + PathText(file_.filename()));
        return;
    }

    SetAsideDamagedFile();
    if (savingEnabled_)
        Report("kept " + std::to_string(values_.size()) + " value(s) and " + std::to_string(binds_.size()) + " bind(s)");
}

void SettingsStore::SetAsideDamagedFile()
{
    if (!setAside_.empty() || !writing_) return;  // once per start is enough
    // Keep the file as it was read, for the player to look at; its good
    // lines live on in the new one. Each copy gets a name of its own, made
    // exclusively, so that two set aside within one second (or a copy the
    // player kept) are never overwritten.
    const std::string stamp = ".damaged-" + std::to_string(std::time(nullptr));
    constexpr int kMaxTries = 1000;
    for (int attempt = 1; attempt <= kMaxTries; ++attempt) {
        std::filesystem::path name = file_;
        name += stamp + (attempt == 1 ? "" : "-" + std::to_string(attempt));
        bool taken = false;
        std::string error;
        if (fileSystem_->CreateNewFile(name, loadedText_, taken, error)) {
            setAside_ = name;
            Report("damaged settings file set aside as " + PathText(setAside_.filename()));
            return;
        }
        if (taken) continue;
        savingEnabled_ = false;
        Report("could not set the damaged file aside (" + error + "); nothing will be saved this run");
        return;
    }
    savingEnabled_ = false;
    Report("could not set the damaged file aside: " + std::to_string(kMaxTries) +
           " names are taken; nothing will be saved this run");
}

bool SettingsStore::ParseLine(const std::string& line, std::string& error)
{
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed.rfind("//", 0) == 0) return true;
    if (!IsPrintableText(trimmed)) {
        error = "not text";
        return false;
    }
    // The same reading as a line typed into the console, held to the form
    // Save writes: NAME "VALUE" or bind KEY "COMMAND".
    std::vector<CommandWord> words;
    if (!ParseCommandWords(trimmed, words, error)) return false;
    const bool isBind = !words.empty() && words[0].text == "bind" && !words[0].quoted;
    const std::size_t nameWord = isBind ? 1 : 0;
    if (words.size() != nameWord + 2 || words[nameWord].quoted || !IsStorableName(words[nameWord].text) ||
        !words.back().quoted) {
        error = isBind ? "not a bind" : "not a variable and a quoted value";
        return false;
    }
    const std::string& name = words[nameWord].text;
    const std::string& value = words.back().text;
    if (value.size() > kMaxValueLength) {
        error = "a value longer than " + std::to_string(kMaxValueLength) + " bytes";
        return false;
    }
    if (isBind) {
        if (Trim(value).empty()) {
            error = "not a bind";
            return false;
        }
        binds_[name] = value;
    } else {
        values_[name] = value;
    }
    return true;
}

void SettingsStore::RestoreBinds(Console& console)
{
    restoring_ = true;
    for (const auto& [key, command] : binds_) {
        if (console.SetBind(key, command)) Report("restored bind " + key + " " + QuoteText(command));
    }
    restoring_ = false;
}

void SettingsStore::RestoreVariables(Console& console, OwnerId owner)
{
    restoring_ = true;
    for (const auto& [name, value] : values_) {
        const Console::Variable* variable = console.FindVariable(name);
        if (!variable || variable->owner != owner || !variable->settings.saveToConfig) continue;
        if (console.SetValue(name, value)) {
            Report("restored " + name + " = " + QuoteText(value));
            continue;
        }
        Report("stored value " + QuoteText(value) + " for " + name + " refused");
        SetAsideDamagedFile();
    }
    restoring_ = false;
    Save(console);
}

void SettingsStore::StopWriting()
{
    if (!writing_ || !enabled_) return;
    writing_ = false;
    Report("nothing is written to " + PathText(file_) + " this run");
}

void SettingsStore::Save(const Console& console)
{
    if (restoring_ || !writing_) return;
    if (!savingEnabled_) {
        if (enabled_) ++failedSaves_;
        return;
    }
    std::string text = Text(console);
    // The file already holds it: nothing to write, nothing to flush.
    if (storedTextKnown_ && text == storedText_) return;
    std::error_code status;
    std::filesystem::create_directories(file_.parent_path(), status);
    std::string error;
    if (!fileSystem_->ReplaceFile(file_, text, error)) {
        // What the file holds now is not known for sure (a folder flush
        // that failed came after the rename): the next save writes.
        storedTextKnown_ = false;
        ++failedSaves_;
        Report(error);
        return;
    }
    storedText_ = std::move(text);
    storedTextKnown_ = true;
}

std::string SettingsStore::Text(const Console& console)
{
    for (const Console::Variable& variable : console.Variables()) {
        if (variable.settings.saveToConfig) values_[variable.name] = variable.value->text;
    }
    binds_ = console.Binds();
    std::string text = kHeader;
    for (const auto& [name, value] : values_) AppendLine(text, "", name, value);
    for (const auto& [key, command] : binds_) AppendLine(text, kBindPrefix, key, command);
    return text;
}

}  // namespace host
