/*
 * Runs a text console for a plugin host: it stores named variables, commands, key binds and value
 * callbacks, and interprets typed lines against them. Execute cuts a line into commands and hands
 * each to ExecuteOne, which tries the built-in words first, then variables, then registered
 * commands. Variable changes go through SetValue, which checks the range, records the change, runs
 * callbacks and then reports that settings changed. Commands, variables and callbacks carry an
 * OwnerId, and RemoveOwner uses it to drop an owner's commands and callbacks.
 */
#include "Console.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace host {

namespace {

bool IsBlank(char c)
{
    // The cast matters because isspace is undefined for negative values, which a plain char can
    // hold for non-ASCII bytes.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Splits a line at ";" outside double quotes.
std::vector<std::string> SplitCommands(const std::string& line)
{
    // Starting with one empty entry lets back() work from the first character. Empty pieces are
    // kept, so "a;;b" gives "a", "" and "b"; Execute skips the blank ones.
    std::vector<std::string> commands(1);
    bool quoted = false;
    for (const char c : line) {
        // The quote marks stay in the text, since Unquote needs them later. An unclosed quote
        // makes the rest of the line one command.
        if (c == '"') quoted = !quoted;
        if (c == ';' && !quoted) {
            commands.emplace_back();
            continue;
        }
        commands.back() += c;
    }
    return commands;
}

std::string Unquote(const std::string& text)
{
    // The size check stops a lone quote mark from counting as both the opening and the closing
    // one.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
    return text;
}

}  // namespace

std::string Trim(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

std::vector<std::string> SplitWords(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        if (IsBlank(c)) {
            // A moved-from string has an unspecified value, so the clear below is what guarantees
            // that the next word starts empty. Quotes do not group here: say "a b" yields three
            // words.
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

bool IsBareName(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
    });
}

void Console::Print(const std::string& line)
{
    log_.push_back(line);
    record_.Add(RecordKind::ConsoleOutput, "", line);
}

void Console::RegisterVariable(OwnerId owner, const std::string& module, const std::string& name,
                               const pluginsdk::CVarSettings& settings)
{
    if (!IsBareName(name)) {
        Print("Refused variable \"" + name + "\": names are letters, digits and underscores");
        return;
    }
    if (HasCommand(name)) {
        Print("Refused variable " + name + ": a command has that name");
        return;
    }
    // Registering a name again replaces its settings and owner but keeps the current value, so a
    // value set earlier survives a module registering its variable anew.
    if (Variable* existing = FindVariableMutable(name)) {
        existing->settings = settings;
        existing->owner = owner;
        record_.Add(RecordKind::VariableRegistered, module, name + " (kept value \"" + existing->value + "\")");
        return;
    }
    variables_.push_back({name, settings.defaultValue, settings, owner});
    record_.Add(RecordKind::VariableRegistered, module, name + " = \"" + settings.defaultValue + "\"");
}

bool Console::HasVariable(const std::string& name) const
{
    return FindVariable(name) != nullptr;
}

const Console::Variable* Console::FindVariable(const std::string& name) const
{
    // The result points into variables_ itself, not at a copy. Treat it as short-lived, because
    // RegisterVariable appends to the same container.
    const auto found = std::find_if(variables_.begin(), variables_.end(),
                                    [&](const Variable& variable) { return variable.name == name; });
    return found == variables_.end() ? nullptr : &*found;
}

Console::Variable* Console::FindVariableMutable(const std::string& name)
{
    // Casting const away is sound because this method is non-const, so the variables it reaches
    // are not const objects.
    return const_cast<Variable*>(FindVariable(name));
}

std::string Console::Value(const std::string& name) const
{
    const Variable* variable = FindVariable(name);
    return variable ? variable->value : std::string();
}

// Returns an empty string when the value is acceptable, otherwise the reason for refusal. With a
// maximum of 10, "12" gives "above 10.000000", as to_string prints six decimals.
std::string Console::RangeProblem(const Variable& variable, const std::string& value)
{
    const pluginsdk::CVarSettings& settings = variable.settings;
    if (!settings.hasMin && !settings.hasMax) return {};
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    // strtod stops at the first character it cannot use, so "5x" leaves end short of the string's
    // end and is refused. NaN needs its own test because it compares false against both bounds and
    // would pass them.
    if (value.empty() || end != value.c_str() + value.size() || std::isnan(number)) return "not a number";
    if (settings.hasMin && number < settings.min) return "below " + std::to_string(settings.min);
    if (settings.hasMax && number > settings.max) return "above " + std::to_string(settings.max);
    return {};
}

// Returns false for an unknown name or a refused value. Setting the value it already has still
// counts as a change: it is recorded and the callbacks run.
bool Console::SetValue(const std::string& name, const std::string& value, const std::string& byModule)
{
    Variable* variable = FindVariableMutable(name);
    if (!variable) return false;
    // A variable registered with a range takes numbers within it only.
    if (const std::string problem = RangeProblem(*variable, value); !problem.empty()) {
        Print("Refused value \"" + value + "\" for " + name + ": " + problem);
        return false;
    }
    // The new value is stored before any callback runs, so a callback that calls Value sees the
    // new text and receives the old one as its argument.
    const std::string oldValue = std::exchange(variable->value, value);
    record_.Add(RecordKind::VariableChanged, byModule, name + " = \"" + value + "\"");

    // A callback may add callbacks or set variables; run the ones present now.
    std::vector<ValueCallback> toRun;
    for (const ValueCallback& callback : callbacks_) {
        if (callback.variable == name) toRun.push_back(callback);
    }
    for (ValueCallback& callback : toRun)
        faults_.Guard(callback.owner, "the change callback of", name, [&] { callback.callback(oldValue); });
    NotifySettingsChanged();
    return true;
}

void Console::AddValueCallback(OwnerId owner, const std::string& name,
                               std::function<void(const std::string& oldValue)> callback)
{
    callbacks_.push_back({name, std::move(callback), owner});
}

void Console::RegisterCommand(OwnerId owner, const std::string& module, const std::string& name,
                              pluginsdk::CommandHandler handler, const std::string& description)
{
    static const char* const builtIns[] = {"bind", "unbind", "openmenu", "closemenu"};
    const bool builtIn = std::find(std::begin(builtIns), std::end(builtIns), name) != std::end(builtIns);
    // RegisterVariable refuses command names and this refuses variable names, so one name cannot
    // mean both. That matters because ExecuteOne looks at variables first and would never reach
    // the command.
    if (!IsBareName(name) || builtIn || HasVariable(name)) {
        Print("Refused command \"" + name + "\": the name is taken or not a plain name");
        return;
    }
    // A later registration replaces an earlier command of the same name, whoever owns it, so
    // lookups by name find at most one.
    commands_.erase(std::remove_if(commands_.begin(), commands_.end(),
                                   [&](const Command& command) { return command.name == name; }),
                    commands_.end());
    commands_.push_back({name, description, std::move(handler), owner});
    record_.Add(RecordKind::CommandRegistered, module, name + " (" + description + ")");
}

bool Console::HasCommand(const std::string& name) const
{
    return std::any_of(commands_.begin(), commands_.end(), [&](const Command& command) { return command.name == name; });
}

void Console::Execute(const std::string& line)
{
    for (const std::string& command : SplitCommands(line)) {
        const std::string trimmed = Trim(command);
        if (!trimmed.empty()) ExecuteOne(trimmed);
    }
}

// Needs a trimmed, non-blank line, which Execute ensures; otherwise words.front() would have no
// element to return.
void Console::ExecuteOne(const std::string& commandLine)
{
    const std::vector<std::string> words = SplitWords(commandLine);
    const std::string& name = words.front();
    // The line starts with the name, so find returns 0 and rest is the untouched argument text,
    // with its inner spacing and quotes.
    const std::string rest = Trim(commandLine.substr(commandLine.find(name) + name.size()));

    if (name == "bind") {
        if (words.size() < 3) return Print("Usage: bind KEY COMMAND");
        const std::string& key = words[1];
        // Without an isKnownKey hook, every key is refused.
        if (!IsBareName(key) || !environment_.isKnownKey || !environment_.isKnownKey(key))
            return Print("Unknown key: " + key);
        // rest begins with the key, so cutting its length leaves the command: "bind F1 say hi" has
        // the rest "F1 say hi" and stores "say hi". An unquoted ";" has already ended the bind, so
        // "bind F1 a;b" binds a and runs b at once.
        SetBind(key, Trim(rest.substr(key.size())));
        return Print(key + " bound to " + binds_[key]);
    }
    if (name == "unbind") {
        if (words.size() != 2) return Print("Usage: unbind KEY");
        const std::string& key = words[1];
        // erase reports how many entries it removed, so a key without a bind ends here and no
        // settings change is signalled.
        if (binds_.erase(key) == 0) return Print(key + " is not bound");
        NotifySettingsChanged();
        return Print(key + " unbound");
    }
    if (name == "openmenu" || name == "closemenu") {
        if (words.size() != 2) return Print("Usage: " + name + " NAME");
        const bool open = name == "openmenu";
        if (!environment_.setMenuOpen || !environment_.setMenuOpen(words[1], open))
            return Print("Unknown menu: " + words[1]);
        return;
    }
    if (HasVariable(name)) {
        // A bare name prints the value. To empty a variable, type the name followed by "", which
        // is non-empty text here and becomes an empty string in Unquote.
        if (rest.empty()) return Print(name + " = \"" + Value(name) + "\"");
        SetValue(name, Unquote(rest));
        return;
    }
    const auto command = std::find_if(commands_.begin(), commands_.end(),
                                      [&](const Command& candidate) { return candidate.name == name; });
    if (command == commands_.end()) return Print("Unknown command: " + name);
    // The handler may register commands while it runs; call a copy.
    const pluginsdk::CommandHandler handler = command->handler;
    // The handler receives the full word list, with the command's own name at index 0.
    faults_.Guard(command->owner, "the command", name, [&] { handler(words); });
}

std::string Console::BindOf(const std::string& key) const
{
    const auto found = binds_.find(key);
    return found == binds_.end() ? std::string() : found->second;
}

void Console::SetBind(const std::string& key, const std::string& command)
{
    // Replaces any command already bound to the key. The key is not checked here; ExecuteOne does
    // that before calling.
    binds_[key] = command;
    NotifySettingsChanged();
}

// Variables stay behind with their values, which is what lets RegisterVariable find and keep them
// when the name is registered again.
void Console::RemoveOwner(OwnerId owner)
{
    commands_.erase(std::remove_if(commands_.begin(), commands_.end(),
                                   [&](const Command& command) { return command.owner == owner; }),
                    commands_.end());
    callbacks_.erase(std::remove_if(callbacks_.begin(), callbacks_.end(),
                                    [&](const ValueCallback& callback) { return callback.owner == owner; }),
                     callbacks_.end());
}

// Counts just what RemoveOwner deletes, leaving variables out, so the result is zero right after
// that call for the same owner.
int Console::CountOwnedBy(OwnerId owner) const
{
    const auto ownedCommands = std::count_if(commands_.begin(), commands_.end(),
                                             [&](const Command& command) { return command.owner == owner; });
    const auto ownedCallbacks = std::count_if(callbacks_.begin(), callbacks_.end(),
                                              [&](const ValueCallback& callback) { return callback.owner == owner; });
    return static_cast<int>(ownedCommands + ownedCallbacks);
}

void Console::NotifySettingsChanged()
{
    if (environment_.settingsChanged) environment_.settingsChanged();
}

}  // namespace host
