/*
 * Keeps the variables, commands and binds of the host's console, and runs command lines against
 * them. A line goes from Execute through SplitCommands to ExecuteOne, which tries the built-in
 * commands, then variables, then module commands; the registration methods refuse clashing names,
 * so this order hides nothing. Module handlers and change callbacks run through faults_.Guard
 * while running_ holds their owners, and its size bounds how deep they may call back in. Changed
 * values and binds end in NotifySettingsChanged, which holds the save back while a batch is open
 * or module code runs. Refusals and answers go through Print to the log and the record.
 */
#include "Console.h"

#include <algorithm>
#include <sstream>
#include <utility>

#include "pluginsdk/NumberText.h"

namespace host {

namespace {

// The text, and the number it reads as beside it, for handles that read it.
void Store(pluginsdk::CVarValue& value, const std::string& text)
{
    // Written in place, because module handles share this object: putting a new one in the
    // variable would leave them reading the old value. Text and number must change together, so
    // values are written through here.
    value.text = text;
    value.number = pluginsdk::ReadNumber(text).value;
}

// No module command or variable may take the name of one of the console's
// own (a variable named "bind" would be stored as a bind).
bool IsBuiltInCommand(const std::string& name)
{
    const std::vector<std::string>& builtIns = Console::BuiltInCommands();
    return std::find(builtIns.begin(), builtIns.end(), name) != builtIns.end();
}

}  // namespace

bool IsStorableName(const std::string& name)
{
    return IsBareName(name) && name.size() <= kMaxNameLength;
}

// Both are kept as references, so the record and the fault guard must outlive the console.
Console::Console(Record& record, ModuleFaults& faults) : record_(record), faults_(faults) {}

void Console::Print(const std::string& line)
{
    // Dropping the oldest line before adding one keeps the log at kLogLength at most; the record
    // is given the line as well.
    if (log_.size() >= kLogLength) log_.pop_front();
    log_.push_back(line);
    record_.Add(RecordKind::ConsoleOutput, "", line);
}

void Console::RegisterVariable(OwnerId owner, const std::string& module, const std::string& name,
                               const pluginsdk::CVarSettings& settings)
{
    // The checks come before any change, so a refused registration leaves an existing variable of
    // that name as it was.
    if (!IsStorableName(name)) {
        Print("Refused variable \"" + name + "\": names are letters, digits and underscores, at most " +
              std::to_string(kMaxNameLength) + " of them");
        return;
    }
    if (IsBuiltInCommand(name)) {
        Print("Refused variable " + name + ": the console's own command has that name");
        return;
    }
    if (settings.defaultValue.size() > kMaxValueLength) {
        Print("Refused variable " + name + ": its default value is longer than " + std::to_string(kMaxValueLength) +
              " bytes");
        return;
    }
    // ExecuteOne looks for variables before commands, so a variable sharing a command's name would
    // make that command unreachable.
    if (HasCommand(name)) {
        Print("Refused variable " + name + ": a command has that name");
        return;
    }
    // Settings and owner become those of the new registration, while the value object stays the
    // same one, so handles taken earlier still follow the variable.
    if (Variable* existing = FindVariableMutable(name)) {
        existing->settings = settings;
        existing->owner = owner;
        record_.Add(RecordKind::VariableRegistered, module, name + " (kept value \"" + existing->value->text + "\")", name);
        return;
    }
    auto value = std::make_shared<pluginsdk::CVarValue>();
    Store(*value, settings.defaultValue);
    // Growing the vector may move its elements, so a pointer from FindVariable holds only until
    // the next new registration. The value object itself does not move.
    variables_.push_back({name, std::move(value), settings, owner});
    record_.Add(RecordKind::VariableRegistered, module, name + " = \"" + settings.defaultValue + "\"", name);
}

bool Console::HasVariable(const std::string& name) const
{
    return FindVariable(name) != nullptr;
}

const Console::Variable* Console::FindVariable(const std::string& name) const
{
    const auto found = std::find_if(variables_.begin(), variables_.end(),
                                    [&](const Variable& variable) { return variable.name == name; });
    return found == variables_.end() ? nullptr : &*found;
}

Console::Variable* Console::FindVariableMutable(const std::string& name)
{
    // The const_cast is allowed because this method is not const, so the variable found belongs to
    // a console that may be changed.
    return const_cast<Variable*>(FindVariable(name));
}

std::string Console::Value(const std::string& name) const
{
    const Variable* variable = FindVariable(name);
    return variable ? variable->value->text : std::string();
}

// The caller shares ownership of the value and sees later SetValue results without asking again,
// but cannot write through this pointer.
std::shared_ptr<const pluginsdk::CVarValue> Console::ValueSlot(const std::string& name) const
{
    const Variable* variable = FindVariable(name);
    return variable ? variable->value : nullptr;
}

// Gives the reason a value is refused, or empty text when it fits. The bounds themselves are
// allowed: with min 0 and max 10, "10" passes and "12" is above. With neither bound set, any text
// passes.
std::string Console::RangeProblem(const Variable& variable, const std::string& value)
{
    const pluginsdk::CVarSettings& settings = variable.settings;
    if (!settings.hasMin && !settings.hasMax) return {};
    const pluginsdk::NumberReading reading = pluginsdk::ReadNumber(value);
    if (!reading.wholeText) return "not a number";
    const double number = reading.value;
    if (settings.hasMin && number < settings.min) return "below " + std::to_string(settings.min);
    if (settings.hasMax && number > settings.max) return "above " + std::to_string(settings.max);
    return {};
}

bool Console::SetValue(const std::string& name, const std::string& value, const std::string& byModule)
{
    Variable* variable = FindVariableMutable(name);
    // An unknown name fails without a message, unlike the refusals below.
    if (!variable) return false;
    // A variable registered with a range takes numbers within it only.
    std::string problem = RangeProblem(*variable, value);
    // Checked last, so for a text that is both too long and out of range the length is the reason
    // given.
    if (value.size() > kMaxValueLength)
        problem = std::to_string(value.size()) + " bytes, more than the " + std::to_string(kMaxValueLength) +
                  " a value may hold";
    if (!problem.empty()) {
        Print("Refused value " + QuotedExcerpt(value) + " for " + name + ": " + problem + "; it stays " + QuoteText(variable->value->text));
        return false;
    }
    // Refused before the value is stored, since its callbacks would go one level past the bound.
    if (running_.size() >= kMaxNesting) {
        Print("Refused value " + QuotedExcerpt(value) + " for " + name + ": " + NestingProblem() + "; it stays " +
              QuoteText(variable->value->text));
        return false;
    }
    // A copy, because Store overwrites this text and the callbacks are given the value from
    // before.
    const std::string oldValue = variable->value->text;
    Store(*variable->value, value);
    record_.Add(RecordKind::VariableChanged, byModule, name + " = " + QuoteText(value), name);

    // A callback may add callbacks or set variables; run the ones present now.
    std::vector<ValueCallback> toRun;
    for (const ValueCallback& callback : callbacks_) {
        if (callback.variable == name) toRun.push_back(callback);
    }
    // All of them get the same oldValue, even if an earlier one sets the variable again; the
    // current value has to be read from the console or a handle. They run also when the new text
    // equals the old.
    for (ValueCallback& callback : toRun) {
        running_.push_back(callback.owner);
        faults_.Guard(callback.owner, "the change callback of", name, [&] { callback.callback(oldValue); });
        running_.pop_back();
    }
    // Comes after the callbacks, so that what they set in turn can go into the same save.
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
    if (!IsBareName(name) || IsBuiltInCommand(name) || HasVariable(name)) {
        Print("Refused command \"" + name + "\": the name is taken or not a plain name");
        return;
    }
    // A command registered again replaces the earlier one, whichever owner had it, and moves to
    // the end of the order CommandNames gives.
    commands_.erase(std::remove_if(commands_.begin(), commands_.end(),
                                   [&](const Command& command) { return command.name == name; }),
                    commands_.end());
    commands_.push_back({name, description, std::move(handler), owner});
    record_.Add(RecordKind::CommandRegistered, module, name + " (" + description + ")", name);
}

const std::vector<std::string>& Console::BuiltInCommands()
{
    static const std::vector<std::string> names = {"bind", "unbind", "openmenu", "closemenu"};
    return names;
}

std::vector<std::string> Console::CommandNames() const
{
    std::vector<std::string> names;
    for (const Command& command : commands_) names.push_back(command.name);
    return names;
}

bool Console::HasCommand(const std::string& name) const
{
    return std::any_of(commands_.begin(), commands_.end(), [&](const Command& command) { return command.name == name; });
}

std::string Console::NestingProblem() const
{
    // Reads the innermost owner, so running_ must not be empty; callers get here only once it has
    // reached kMaxNesting.
    return "module code nested " + std::to_string(kMaxNesting) + " deep (" + faults_.OwnerName(running_.back()) +
           ") may run no more";
}

bool Console::Execute(const std::string& line)
{
    // For a command that runs itself, the first Execute sees 0 entries and the sixteenth sees 15;
    // the seventeenth sees 16 and is refused, which unwinds the chain.
    if (running_.size() >= kMaxNesting) return Refuse("Refused " + QuotedExcerpt(line) + ": " + NestingProblem());
    const SettingsBatch batch(*this);
    bool allRan = true;
    for (const std::string& command : SplitCommands(line)) {
        const std::string trimmed = Trim(command);
        // A refused command does not stop the ones after it: in "a; b", b still runs when a fails,
        // and the line returns false. Empty commands, as in "a;;b", are skipped.
        if (!trimmed.empty() && !ExecuteOne(trimmed)) allRan = false;
    }
    return allRan;
}

bool Console::Refuse(const std::string& answer)
{
    Print(answer);
    return false;
}

bool Console::ExecuteOne(const std::string& commandLine)
{
    std::vector<CommandWord> words;
    std::string error;
    if (!ParseCommandWords(commandLine, words, error)) return Refuse(error + " in " + QuotedExcerpt(commandLine));
    // Execute passes on only trimmed, non-empty commands, so there is a first word to read.
    const std::string& name = words.front().text;

    if (name == "bind") {
        if (words.size() < 3) return Refuse("Usage: bind KEY COMMAND");
        const std::string& key = words[1].text;
        // An environment function that was not set counts as knowing no key, since calling an
        // empty std::function would throw.
        if (!IsBareName(key) || !environment_.isKnownKey || !environment_.isKnownKey(key))
            return Refuse("Unknown key: " + QuotedExcerpt(key));
        // bind KEY "a; b" stores a; b without the quotes, as it is one word, while bind KEY a "b
        // c" stores a "b c" as typed, ready to be parsed again.
        const std::string command = RestOfCommand(commandLine, words, 2);
        // A quoted blank counts as a third word, so the word count above does not catch it.
        if (Trim(command).empty()) return Refuse("Usage: bind KEY COMMAND");
        if (!SetBind(key, command)) return false;
        Print(key + " bound to " + command);
        return true;
    }
    if (name == "unbind") {
        if (words.size() != 2) return Refuse("Usage: unbind KEY");
        const std::string& key = words[1].text;
        // Looks at the binds themselves, not at isKnownKey, so a bind set through SetBind can be
        // removed even if its key is not known.
        if (binds_.erase(key) == 0) return Refuse(QuotedExcerpt(key) + " is not bound");
        NotifySettingsChanged();
        Print(key + " unbound");
        return true;
    }
    if (name == "openmenu" || name == "closemenu") {
        if (words.size() != 2) return Refuse("Usage: " + name + " NAME");
        const bool open = name == "openmenu";
        if (!environment_.setMenuOpen || !environment_.setMenuOpen(words[1].text, open))
            return Refuse("Unknown menu: " + QuotedExcerpt(words[1].text));
        return true;
    }
    if (HasVariable(name)) {
        if (words.size() == 1) {
            Print(name + " = " + QuoteText(Value(name)));
            return true;
        }
        // NAME 1 2 sets the text "1 2", and NAME "" sets an empty value, since the quoted empty
        // part still counts as a word.
        const std::string value = RestOfCommand(commandLine, words, 1);
        if (!SetValue(name, value)) return false;
        // Variables hold any text; say how text that is not a number reads
        // as one, so that "on" or "true" surprises nobody.
        const pluginsdk::NumberReading number = pluginsdk::ReadNumber(value);
        // A variable with a range does not get here with such text, because SetValue has already
        // refused it.
        if (!number.wholeText) {
            std::ostringstream text;
            text << name << " = " << QuoteText(value) << ", which reads as the number " << number.value;
            Print(text.str());
        }
        return true;
    }
    const auto command = std::find_if(commands_.begin(), commands_.end(),
                                      [&](const Command& candidate) { return candidate.name == name; });
    if (command == commands_.end()) return Refuse("Unknown command: " + QuotedExcerpt(name));
    std::vector<std::string> arguments;
    // The command's own name goes first, so a handler finds its first real argument at index 1.
    for (const CommandWord& word : words) arguments.push_back(word.text);
    // The handler may register commands while it runs; call a copy. What
    // it does, throws included, is the module's: the line itself ran.
    const pluginsdk::CommandHandler handler = command->handler;
    running_.push_back(command->owner);
    faults_.Guard(command->owner, "the command", name, [&] { handler(arguments); });
    running_.pop_back();
    return true;
}

std::string Console::CommandDescription(const std::string& name) const
{
    const auto command = std::find_if(commands_.begin(), commands_.end(),
                                      [&](const Command& candidate) { return candidate.name == name; });
    return command == commands_.end() ? std::string() : command->description;
}

std::string Console::BindOf(const std::string& key) const
{
    const auto found = binds_.find(key);
    // Empty text can stand for "not bound" because SetBind refuses blank commands.
    return found == binds_.end() ? std::string() : found->second;
}

bool Console::SetBind(const std::string& key, const std::string& command)
{
    // Keys are names, as the stored settings file holds them.
    if (!IsStorableName(key)) {
        Print("Refused bind of \"" + key + "\": keys are letters, digits and underscores, at most " +
              std::to_string(kMaxNameLength) + " of them");
        return false;
    }
    if (Trim(command).empty()) {
        Print("Refused bind of " + key + ": the command is blank");
        return false;
    }
    if (command.size() > kMaxValueLength) {
        // Read for the message alone; the earlier bind is left in place.
        const std::string kept = BindOf(key);
        Print("Refused bind of " + key + ": the command is " + std::to_string(command.size()) + " bytes, more than the " +
              std::to_string(kMaxValueLength) + " a command may hold; " + key +
              (kept.empty() ? " stays unbound" : " stays bound to " + QuoteText(kept)));
        return false;
    }
    binds_[key] = command;
    NotifySettingsChanged();
    return true;
}

void Console::RemoveOwner(OwnerId owner)
{
    // Variables are left out on purpose, so their values survive until the module registers them
    // again.
    commands_.erase(std::remove_if(commands_.begin(), commands_.end(),
                                   [&](const Command& command) { return command.owner == owner; }),
                    commands_.end());
    callbacks_.erase(std::remove_if(callbacks_.begin(), callbacks_.end(),
                                    [&](const ValueCallback& callback) { return callback.owner == owner; }),
                     callbacks_.end());
}

int Console::CountOwnedBy(OwnerId owner) const
{
    const auto ownedCommands = std::count_if(commands_.begin(), commands_.end(),
                                             [&](const Command& command) { return command.owner == owner; });
    const auto ownedCallbacks = std::count_if(callbacks_.begin(), callbacks_.end(),
                                              [&](const ValueCallback& callback) { return callback.owner == owner; });
    // Covers exactly what RemoveOwner drops, so it is 0 for an owner just removed.
    return static_cast<int>(ownedCommands + ownedCallbacks);
}

void Console::NotifySettingsChanged()
{
    settingsPending_ = true;
    SaveSettingsIfPending();
}

void Console::SaveSettingsIfPending()
{
    // The change stays pending when this returns early; a closing SettingsBatch calls here again.
    // A line setting two variables thus leads to one save, not two.
    if (!settingsPending_ || batchDepth_ > 0 || faults_.InModuleCode()) return;
    // Cleared before the call, so that a change made during it marks the settings as pending again
    // instead of being wiped out afterwards.
    settingsPending_ = false;
    if (environment_.settingsChanged) environment_.settingsChanged();
}

}  // namespace host
