#pragma once
// Everything that happens in the host, in order: what modules did, what the
// game did and what the console said. Tests read it; the program prints it as
// it comes, one line an entry.

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pluginsdk/HostServices.h"

namespace host {

enum class RecordKind {
    Module,          // loading, unloading and refusing modules
    HookAdded,
    HookRemoved,
    Event,           // the game ran a hooked function
    GameCommand,     // ExecuteUnrealCommand
    ConsoleCommand,  // a command line sent by a module
    ConsoleInput,    // a command line typed by the player or run by a bind
    ConsoleOutput,   // what the console answered, errors included
    CommandRegistered,
    VariableRegistered,
    VariableChanged,
    VariableCallback,  // a module asked to hear of a variable's changes
    Toast,
    ToastTexture,
    Image,
    Deferred,
    Menu,
    Match,
    Settings,        // stored settings read and written
    ModuleFault,     // a module's code threw into the host
    Picture,         // a picture of the GUI saved
};

const char* RecordKindName(RecordKind kind);

// An entry keeps its parts as they came, texts from outside (values, commands,
// key names, file names, what modules sent) unescaped: FormatEntry makes the
// printable line.
struct RecordEntry {
    RecordKind kind;
    std::string module;  // the module that caused it; empty for the host and the game
    std::string text;    // for people: may be reworded at any time
    std::string subject;  // what it is about, for programs: the function hooked or run, the
                          // command, variable, menu, texture or image file; may be empty
};

// The one printer of the transcript: the entry as one line, without its line
// break, with every control byte and NUL of its texts escaped as the stored
// settings file escapes them (\n, \xHH), so that no text from outside can cut
// a line or make one that no entry made. Both the program's output and the
// window's transcript print through it.
std::string FormatEntry(const RecordEntry& entry);

// A toast as a module asked for it, with who asked and when.
struct ToastRecord : pluginsdk::ToastRequest {
    std::string module;
    double shownAt = 0.0;  // host clock, seconds
};

// Not thread-safe: the game thread alone records and reads.
class Record {
public:
    // Records an entry and tells the listener of it; once the limit is
    // reached, the oldest entry goes.
    void Add(RecordKind kind, std::string_view module, std::string_view text, std::string_view subject = {});
    void AddToast(ToastRecord toast);

    // The entries and toasts kept, oldest first.
    const std::deque<RecordEntry>& Entries() const { return entries_; }
    const std::deque<ToastRecord>& Toasts() const { return toasts_; }

    // Texts of the entries kept of one kind, in order.
    std::vector<std::string> Texts(RecordKind kind) const;
    // Subjects of the entries kept of one kind, in order.
    std::vector<std::string> Subjects(RecordKind kind) const;
    void Clear();

    // Called on the game thread with every new entry, as it is made, for a
    // live transcript: a listener sees every entry whatever the limit. It
    // must not add entries itself.
    std::function<void(const RecordEntry&)> onEntry;
    // Keeps the newest maxEntries entries (0: every entry, for tests) and as
    // many toasts; older ones are dropped.
    void SetLimit(std::size_t maxEntries);

private:
    // Drops the oldest of items beyond the limit.
    template <typename Items>
    void Trim(Items& items) const
    {
        while (maxEntries_ != 0 && items.size() > maxEntries_) items.pop_front();
    }

    std::size_t maxEntries_ = 0;
    std::deque<RecordEntry> entries_;
    std::deque<ToastRecord> toasts_;
};

}  // namespace host
