#include "ScriptRunner.h"

#include "HostRooms.h"

#include "Text.h"

namespace host {

namespace {

// The row a line is run by: the comment's for a line that starts with #,
// else its first word's; null for a console line.
const ScriptVerb* RowOf(const std::string& line, const std::vector<std::string>& words)
{
    return FindScriptVerb(line.front() == '#' ? "#" : words.front());
}

}  // namespace

bool ReadScriptLine(std::istream& in, std::string& line)
{
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

ScriptRunner::ScriptRunner(Host& host) : host_(host), input_(host)
{
    // A panel button clicked runs as its "panel LABEL" line does, after the
    // frame it was clicked in; the click itself is the recorded input.
    input_.panelLines = [this](const std::string& line) { Run(line, nullptr); };
}

bool ScriptRunner::NeedsGui(const std::string& rawLine)
{
    const std::string line = Trim(rawLine);
    if (line.empty()) return false;
    const ScriptVerb* verb = RowOf(line, SplitWords(line));
    return verb && verb->needsGui;
}

void ScriptRunner::OpenWindowSession()
{
    if (!input_.PanelShown()) RunLine("gui panel");
    RunLine("openmenu settings");
    if (!RoomsOf(host_).match.InGame()) RunLine("start 3");
}

bool ScriptRunner::TakePicture(const std::string& file, std::string& error)
{
    if (!pictureTaker_) {
        error = "nothing draws pictures here";
        return false;
    }
    std::filesystem::path written;
    if (!pictureTaker_(file, written, error)) return false;
    RoomsOf(host_).record.Add(RecordKind::Picture, "", PathText(written));
    return true;
}

ScriptRunner::FileUse ScriptRunner::FileOf(const std::string& rawLine, std::string& file)
{
    const std::string line = Trim(rawLine);
    if (line.empty()) return FileUse::None;
    const ScriptVerb* verb = RowOf(line, SplitWords(line));
    if (!verb || std::string(verb->usage) != "FILE" || line.size() <= std::string(verb->name).size()) return FileUse::None;
    file = Trim(line.substr(std::string(verb->name).size()));
    return verb->kind == ScriptVerb::Kind::Input ? FileUse::Writes : FileUse::Reads;
}

bool ScriptRunner::RunLine(const std::string& rawLine, std::string* error)
{
    const std::string line = Trim(rawLine);
    if (line.empty()) return true;
    if (recorder_) recorder_->BeforeLine(line);
    const bool ran = Run(line, error);
    if (recorder_) recorder_->AfterLine();
    return ran;
}

bool ScriptRunner::RunPart(const std::string& rawLine, std::string& error)
{
    const std::string line = Trim(rawLine);
    bool consoleAnswered = false;
    return line.empty() || Dispatch(line, error, consoleAnswered);
}

bool ScriptRunner::Run(const std::string& line, std::string* error)
{
    std::string reason;
    bool consoleAnswered = false;
    if (Dispatch(line, reason, consoleAnswered)) return true;
    if (!consoleAnswered) RoomsOf(host_).record.Add(RecordKind::ConsoleOutput, "", reason);
    if (error) *error = reason;
    return false;
}

bool ScriptRunner::Dispatch(const std::string& line, std::string& reason, bool& consoleAnswered)
{
    std::vector<std::string> words = SplitWords(line);
    const ScriptVerb* verb = RowOf(line, words);
    if (!verb) {
        // A console line; the console answers a refusal in its log.
        if (host_.TypeCommand(line)) return true;
        consoleAnswered = true;
        reason = RoomsOf(host_).console.Log().empty() ? std::string() : RoomsOf(host_).console.Log().back();
        return false;
    }
    words.erase(words.begin());
    // The line starts with the verb's name (or with # for a comment).
    const std::string rest = Trim(line.substr(line.front() == '#' ? 1 : std::string(verb->name).size()));
    const int count = static_cast<int>(words.size());
    if (count < verb->fewestWords || (verb->mostWords >= 0 && count > verb->mostWords)) {
        reason = std::string("Usage: ") + verb->name + (*verb->usage ? " " : "") + verb->usage;
        return false;
    }
    return verb->run(*this, VerbArguments{words, rest}, reason);
}

}  // namespace host
