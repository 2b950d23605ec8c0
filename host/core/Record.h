#pragma once
// Everything that happens in the host, in order: what modules did, what the
// game did and what the console said. Tests read it; the program prints it.

#include <cstdint>
#include <functional>
#include <string>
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
};

const char* RecordKindName(RecordKind kind);

struct RecordEntry {
    RecordKind kind;
    std::string module;  // the module that caused it; empty for the host and the game
    std::string text;    // for people: may be reworded at any time
    std::string subject;  // what it is about, for programs: the function hooked or run, the
                          // command, variable, menu, texture or image file; may be empty
};

// A toast as a module asked for it, with who asked and when.
struct ToastRecord : pluginsdk::ToastRequest {
    std::string module;
    double shownAt = 0.0;  // host clock, seconds
};

class Record {
public:
    void Add(RecordKind kind, std::string module, std::string text, std::string subject = {});
    void AddToast(ToastRecord toast);

    const std::vector<RecordEntry>& Entries() const { return entries_; }
    const std::vector<ToastRecord>& Toasts() const { return toasts_; }

    // Texts of the entries of one kind, in order.
    std::vector<std::string> Texts(RecordKind kind) const;
    // Subjects of the entries of one kind, in order.
    std::vector<std::string> Subjects(RecordKind kind) const;
    void Clear();

    // Called with every new entry, for a live transcript.
    std::function<void(const RecordEntry&)> onEntry;
    // Above this many entries (0: no limit) the older half is dropped, for
    // hosts that run for long.
    void SetLimit(std::size_t maxEntries) { maxEntries_ = maxEntries; }

private:
    template <typename Entry>
    void DropOlderHalfIfFull(std::vector<Entry>& entries) const;

    std::size_t maxEntries_ = 0;
    std::vector<RecordEntry> entries_;
    std::vector<ToastRecord> toasts_;
};

}  // namespace host
