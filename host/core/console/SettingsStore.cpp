#include "SettingsStore.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <system_error>

namespace host {

namespace {

// The longest line Save writes: "bind", a name, a value with every byte
// escaped as \xHH, the quotes and the blanks.
constexpr std::size_t kMaxLineLength = 4 + 1 + kMaxNameLength + 1 + 2 + 4 * kMaxValueLength;

bool IsPrintableText(const std::string& text)
{
    for (const unsigned char c : text) {
        if (c < 0x20 && c != '\t') return false;
        if (c == 0x7f) return false;
    }
    return true;
}

// The line Save writes for one entry: prefix ("" or "bind "), the name, the
// quoted value and the line break.
void MakeLine(std::string& line, const char* prefix, const std::string& name, const std::string& value)
{
    line.clear();
    line += prefix;
    line += name;
    line += ' ';
    AppendQuoted(line, value);
    line += '\n';
}

constexpr const char* kBindPrefix = "bind ";

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path file, Record& record, bool enabled,
                             std::shared_ptr<FileSystem> fileSystem)
    : file_(std::move(file)),
      record_(record),
      fileSystem_(fileSystem ? std::move(fileSystem) : std::make_shared<FileSystem>()),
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
    if (!std::filesystem::exists(file_, status)) return;
    std::ifstream in(file_, std::ios::binary);
    if (!in || std::filesystem::is_directory(file_, status)) {
        savingEnabled_ = false;
        Report("cannot read " + PathText(file_) + "; nothing will be saved this run");
        return;
    }
    std::stringstream contents;
    contents << in.rdbuf();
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
            Report(PathText(file_.filename()) + " line " + std::to_string(lineNumber) + " ignored: " + error);
        }
    }
    const bool truncated = !text.empty() && text.back() != '\n';
    if (truncated) Report(PathText(file_.filename()) + " ends in the middle of a line");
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
    if (!setAside_.empty()) return;  // once per start is enough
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
    if (words.size() != nameWord + 2 || words[nameWord].quoted || !IsBareName(words[nameWord].text) ||
        words[nameWord].text.size() > kMaxNameLength || !words.back().quoted) {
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
        StoreBind(name, value);
    } else {
        StoreValue(name, value);
    }
    return true;
}

void SettingsStore::StoreValue(const std::string& name, const std::string& value)
{
    values_[name] = value;
    MakeLine(valueLines_[name], "", name, value);
}

void SettingsStore::StoreBind(const std::string& key, const std::string& command)
{
    binds_[key] = command;
    MakeLine(bindLines_[key], kBindPrefix, key, command);
}

void SettingsStore::UpdateBinds(const std::map<std::string, std::string>& current)
{
    // One walk over both sorted maps; binds_ and bindLines_ have the same
    // keys, so their iterators move together.
    auto stored = binds_.begin();
    auto line = bindLines_.begin();
    auto wanted = current.begin();
    while (stored != binds_.end() || wanted != current.end()) {
        // The keys' order, compared once: below 0, a stored bind the console
        // no longer has; above 0, a bind the store lacks.
        const int order = stored == binds_.end()    ? 1
                          : wanted == current.end() ? -1
                                                    : stored->first.compare(wanted->first);
        if (order < 0) {
            stored = binds_.erase(stored);
            line = bindLines_.erase(line);
            continue;
        }
        if (order > 0) {
            stored = binds_.emplace_hint(stored, wanted->first, wanted->second);
            line = bindLines_.emplace_hint(line, wanted->first, std::string());
            MakeLine(line->second, kBindPrefix, wanted->first, wanted->second);
        } else if (stored->second != wanted->second) {
            stored->second = wanted->second;
            MakeLine(line->second, kBindPrefix, wanted->first, wanted->second);
        }
        ++stored;
        ++line;
        ++wanted;
    }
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

void SettingsStore::Save(const Console& console)
{
    if (restoring_ || !savingEnabled_) return;
    // Kept entries are updated in place, only a changed entry's line is
    // escaped again, and the text is built from the kept lines in a buffer
    // kept from save to save, so that a save allocates next to nothing and
    // copies rather than escapes, however many values and binds there are.
    const std::vector<Console::Variable>& variables = console.Variables();
    if (storedValueOf_.size() > variables.size()) storedValueOf_.clear();  // another console
    for (std::size_t i = 0; i < variables.size(); ++i) {
        if (i == storedValueOf_.size()) storedValueOf_.emplace_back();
        const Console::Variable& variable = variables[i];
        if (!variable.settings.saveToConfig) continue;
        // The stored entry of each variable is looked up once: the console
        // only ever appends variables, and map entries stay in place.
        StoredSlot& stored = storedValueOf_[i];
        if (!stored.value) {
            stored.value = &values_[variable.name];
            stored.line = &valueLines_[variable.name];
            *stored.value = variable.value->text;
            MakeLine(*stored.line, "", variable.name, *stored.value);
        } else if (*stored.value != variable.value->text) {
            *stored.value = variable.value->text;
            MakeLine(*stored.line, "", variable.name, *stored.value);
        }
    }
    UpdateBinds(console.Binds());

    std::string& out = saveText_;
    out.clear();
    out += "// Stored by the sandbox host: variable values and key binds.\n";
    for (const auto& entry : valueLines_) out += entry.second;
    for (const auto& entry : bindLines_) out += entry.second;

    std::error_code status;
    std::filesystem::create_directories(file_.parent_path(), status);
    std::string error;
    if (!fileSystem_->ReplaceFile(file_, out, error)) Report(error);
}

}  // namespace host
