/*
 * Keeps the host's running log: entries of every kind in one list, and toasts in full in a second
 * one. Additions to the log go through Add, which makes room, stores the entry and then tells the
 * listener, if one is set. A toast takes both routes, as an object and as a line of text. Since
 * full lists lose their older half, queries see only what is still kept.
 */
#include "Record.h"

#include <cstdio>
#include <utility>

namespace host {

const char* RecordKindName(RecordKind kind)
{
    // Without a default case, compilers can warn when a new kind has no name here. The "?" below
    // is for values outside the enumeration.
    switch (kind) {
    case RecordKind::Module: return "module";
    case RecordKind::HookAdded: return "hook+";
    case RecordKind::HookRemoved: return "hook-";
    case RecordKind::Event: return "event";
    case RecordKind::GameCommand: return "game";
    case RecordKind::ConsoleCommand: return "command";
    case RecordKind::ConsoleInput: return "console>";
    case RecordKind::ConsoleOutput: return "console";
    case RecordKind::CommandRegistered: return "notifier";
    case RecordKind::VariableRegistered: return "cvar";
    case RecordKind::VariableChanged: return "cvar=";
    case RecordKind::VariableCallback: return "cvar cb";
    case RecordKind::Toast: return "toast";
    case RecordKind::ToastTexture: return "texture";
    case RecordKind::Image: return "image";
    case RecordKind::Deferred: return "deferred";
    case RecordKind::Menu: return "menu";
    case RecordKind::Match: return "match";
    case RecordKind::Settings: return "settings";
    case RecordKind::ModuleFault: return "fault";
    }
    return "?";
}

// A limit of 0 means no limit. Called before each insertion: with a limit of 1000, the 1001st
// entry first drops the oldest 500 and then becomes number 501. Dropping half at once avoids
// shifting the whole vector on every later insertion.
template <typename Entry>
void Record::DropOlderHalfIfFull(std::vector<Entry>& entries) const
{
    if (maxEntries_ == 0 || entries.size() < maxEntries_) return;
    entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(entries.size() / 2));
}

void Record::Add(RecordKind kind, std::string module, std::string text, std::string subject)
{
    DropOlderHalfIfFull(entries_);
    entries_.push_back({kind, std::move(module), std::move(text), std::move(subject)});
    // The listener gets a reference into entries_, good only until the next Add or Clear, so it
    // must copy what it wants to keep.
    if (onEntry) onEntry(entries_.back());
}

void Record::AddToast(ToastRecord toast)
{
    char details[128];
    // A 3-second toast with texture "goal" gives " [goal, 3.0 s, type 0, 200x60]". snprintf cuts
    // longer details to fit the buffer and still terminates them.
    std::snprintf(details, sizeof details, " [%s, %.1f s, type %u, %.0fx%.0f]", toast.texture.c_str(),
                  static_cast<double>(toast.duration), static_cast<unsigned>(toast.toastType),
                  static_cast<double>(toast.width), static_cast<double>(toast.height));
    DropOlderHalfIfFull(toasts_);
    // Built before the toast is moved away; after that, the module name has to come from the
    // stored copy.
    std::string text = "\"" + toast.title + "\" " + toast.text + details;
    toasts_.push_back(std::move(toast));
    Add(RecordKind::Toast, toasts_.back().module, std::move(text));
}

std::vector<std::string> Record::Texts(RecordKind kind) const
{
    std::vector<std::string> texts;
    for (const RecordEntry& entry : entries_) {
        if (entry.kind == kind) texts.push_back(entry.text);
    }
    return texts;
}

// Entries without a subject add an empty string, so the result matches Texts of the same kind
// index by index.
std::vector<std::string> Record::Subjects(RecordKind kind) const
{
    std::vector<std::string> subjects;
    for (const RecordEntry& entry : entries_) {
        if (entry.kind == kind) subjects.push_back(entry.subject);
    }
    return subjects;
}

// The listener and the limit stay in place, and the listener is not told.
void Record::Clear()
{
    entries_.clear();
    toasts_.clear();
}

}  // namespace host
