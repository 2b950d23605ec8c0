#pragma once
// The host's console: settings variables, commands, key binds and the
// command-line language ("a; b", "NAME VALUE", the built-in commands).

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "ModuleFaults.h"
#include "Ownership.h"
#include "Record.h"
#include "pluginsdk/HostServices.h"

namespace host {

// The longest variable name and the longest value (of a variable, or the
// command of a bind) the console keeps, in bytes. The stored settings file
// holds each on one line, and its reader takes lines as long as the longest
// the host writes, so that everything stored reads back.
inline constexpr std::size_t kMaxNameLength = 64;
inline constexpr std::size_t kMaxValueLength = 1024;
// The longest line the console takes and the stored settings file holds:
// "bind", a name and a value of the longest length written with every byte
// escaped (\xHH), the quotes and the blanks.
inline constexpr std::size_t kMaxLineLength = 4 + 1 + kMaxNameLength + 1 + 2 + 4 * kMaxValueLength;

// Whether name can name a variable or a key in the stored settings file: a
// bare name (letters, digits, underscores) of at most kMaxNameLength bytes.
bool IsStorableName(const std::string& name);

class Console {
public:
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    struct Variable {
        std::string name;
        // Shared with the modules' variable handles, which read it directly.
        std::shared_ptr<pluginsdk::CVarValue> value;
        pluginsdk::CVarSettings settings;
        OwnerId owner = kHostOwner;
    };

    // What the console needs from the rest of the host.
    struct Environment {
        std::function<bool(const std::string& key)> isKnownKey;
        std::function<bool(const std::string& menu, bool open)> setMenuOpen;  // false: no such menu
        std::function<void()> settingsChanged;  // a variable value or a bind changed
    };

    // A module's command or change callback that throws is reported through
    // faults, and the console goes on.
    Console(Record& record, ModuleFaults& faults);
    void SetEnvironment(Environment environment) { environment_ = std::move(environment); }

    // Registering a variable that exists keeps its value: a module that is
    // loaded again finds its settings as it left them.
    void RegisterVariable(OwnerId owner, const std::string& module, const std::string& name,
                          const pluginsdk::CVarSettings& settings);
    bool HasVariable(const std::string& name) const;
    const Variable* FindVariable(const std::string& name) const;
    std::string Value(const std::string& name) const;
    // The value as kept, for handles that read it directly; null for an unknown name.
    std::shared_ptr<const pluginsdk::CVarValue> ValueSlot(const std::string& name) const;
    // Stores the value and then runs the variable's change callbacks; false,
    // with the old value kept, for an unknown variable, a value outside the
    // variable's range or one longer than kMaxValueLength.
    bool SetValue(const std::string& name, const std::string& value, const std::string& byModule = "");
    void AddValueCallback(OwnerId owner, const std::string& name, std::function<void(const std::string& oldValue)> callback);

    void RegisterCommand(OwnerId owner, const std::string& module, const std::string& name,
                         pluginsdk::CommandHandler handler, const std::string& description);
    bool HasCommand(const std::string& name) const;
    // The names of the commands registered now, in the order they were.
    std::vector<std::string> CommandNames() const;
    // The console's own commands (bind, unbind, openmenu, closemenu), whose
    // names no module command or variable may take.
    static const std::vector<std::string>& BuiltInCommands();
    // The description a command was registered with; empty for none.
    std::string CommandDescription(const std::string& name) const;

    // Runs a command line in the console's language (CommandLine.h). The
    // line is one action: what it changes is saved once, at its end. False
    // when the console refused any of its commands (a bad line, an unknown
    // command, key or menu, a value or bind it could not take); each
    // refusal is answered in the log.
    //
    // Module code the console runs may run console lines and set variables
    // in turn, kMaxNesting deep at most: a line or a value past that is
    // refused with a message naming the module, so that a command that runs
    // itself, or a change callback that sets its own variable, ends.
    bool Execute(const std::string& line);
    static constexpr std::size_t kMaxNesting = 16;

    // While one lives (they nest), changes to values and binds are not
    // saved one by one: the stored settings are told once, when the
    // outermost closes and no module code runs (see ModuleFaults). Game
    // thread only.
    class SettingsBatch {
    public:
        explicit SettingsBatch(Console& console) : console_(console) { ++console_.batchDepth_; }
        ~SettingsBatch()
        {
            --console_.batchDepth_;
            console_.SaveSettingsIfPending();
        }
        SettingsBatch(const SettingsBatch&) = delete;
        SettingsBatch& operator=(const SettingsBatch&) = delete;

    private:
        Console& console_;
    };
    // Tells the stored settings of the changes held back, if any, once no
    // batch is open and no module code runs.
    void SaveSettingsIfPending();

    // Binds.
    const std::map<std::string, std::string>& Binds() const { return binds_; }
    std::string BindOf(const std::string& key) const;
    // False, with a message, for a key that is no storable name
    // (IsStorableName), or a command that is blank or longer than
    // kMaxValueLength: the stored settings file could not hold it.
    bool SetBind(const std::string& key, const std::string& command);

    // Drops the commands and value callbacks of an owner; variables stay.
    void RemoveOwner(OwnerId owner);
    int CountOwnedBy(OwnerId owner) const;

    const std::vector<Variable>& Variables() const { return variables_; }

    // The console's newest answers (at most kLogLength), oldest first.
    static constexpr std::size_t kLogLength = 1000;
    const std::deque<std::string>& Log() const { return log_; }
    void Print(const std::string& line);

private:
    struct Command {
        std::string name;
        std::string description;
        pluginsdk::CommandHandler handler;
        OwnerId owner;
    };
    struct ValueCallback {
        std::string variable;
        std::function<void(const std::string&)> callback;
        OwnerId owner;
    };

    bool ExecuteOne(const std::string& commandLine);
    // Answers a refused command; false.
    bool Refuse(const std::string& answer);
    static std::string RangeProblem(const Variable& variable, const std::string& value);
    Variable* FindVariableMutable(const std::string& name);
    void NotifySettingsChanged();
    // Why a line or value is refused at the nesting bound, naming the module.
    std::string NestingProblem() const;

    Record& record_;
    ModuleFaults& faults_;
    Environment environment_;
    std::vector<Variable> variables_;
    std::vector<Command> commands_;
    std::vector<ValueCallback> callbacks_;
    std::map<std::string, std::string> binds_;
    std::deque<std::string> log_;
    int batchDepth_ = 0;
    bool settingsPending_ = false;
    // The module code running inside the console now, innermost last: a
    // command's handler or a change callback, which may run console lines or
    // set variables in turn, up to kMaxNesting deep.
    std::vector<OwnerId> running_;
};


}  // namespace host
