/*
 * Stores entries and toasts in two queues under one limit and turns entries into printable lines.
 * Every new entry passes through Add, which trims the queue and then tells the listener. A toast
 * is kept twice: whole in its own queue, and as a line of text among the entries.
 */
#include "Record.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "Text.h"

namespace host {

const char* RecordKindName(RecordKind kind)
{
    // Without a default case, a compiler can warn when a new kind has no name here.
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
    case RecordKind::Picture: return "picture";
    }
    return "?";
}

std::string FormatEntry(const RecordEntry& entry)
{
    std::string line = RecordKindName(entry.kind);
    // The longest kind names have 8 characters, so padding to 9 plus the space starts what follows
    // at the eleventh column. The max keeps a longer name from being cut.
    line.resize(std::max<std::size_t>(line.size(), 9), ' ');  // the kinds in a column
    line += ' ';
    if (!entry.module.empty()) {
        AppendOneLine(line, entry.module);
        line += ": ";
    }
    AppendOneLine(line, entry.text);
    return line;
}

void Record::SetLimit(std::size_t maxEntries)
{
    maxEntries_ = maxEntries;
    // Trimming at once makes a lower limit count immediately: with 5 entries and a limit of 3, the
    // oldest 2 go now.
    Trim(entries_);
    Trim(toasts_);
}

void Record::Add(RecordKind kind, std::string_view module, std::string_view text, std::string_view subject)
{
    entries_.push_back({kind, std::string(module), std::string(text), std::string(subject)});
    Trim(entries_);
    // Trimming cannot have removed the new entry, because any limit in force is at least 1. The
    // listener gets a reference into the queue and must copy what it wants to keep.
    if (onEntry) onEntry(entries_.back());
}

void Record::AddToast(ToastRecord toast)
{
    char details[128];
    // Output stops at 127 characters, so a long texture name shortens only this text; the stored
    // toast keeps it whole.
    std::snprintf(details, sizeof details, " [%s, %.1f s, type %u, %.0fx%.0f]", toast.texture.c_str(),
                  static_cast<double>(toast.duration), static_cast<unsigned>(toast.toastType),
                  static_cast<double>(toast.width), static_cast<double>(toast.height));
    const std::string text = "\"" + toast.title + "\" " + toast.text + details;
    // Copied first, because the move on the next line empties the toast before Add needs the name.
    const std::string module = toast.module;
    toasts_.push_back(std::move(toast));
    Trim(toasts_);
    Add(RecordKind::Toast, module, text);
}

std::vector<std::string> Record::Texts(RecordKind kind) const
{
    std::vector<std::string> texts;
    for (const RecordEntry& entry : entries_) {
        if (entry.kind == kind) texts.push_back(entry.text);
    }
    return texts;
}

std::vector<std::string> Record::Subjects(RecordKind kind) const
{
    std::vector<std::string> subjects;
    for (const RecordEntry& entry : entries_) {
        // Empty subjects are included, so the result lines up index by index with Texts for the
        // same kind.
        if (entry.kind == kind) subjects.push_back(entry.subject);
    }
    return subjects;
}

void Record::Clear()
{
    // The limit and the listener stay as they are, and the listener is not told.
    entries_.clear();
    toasts_.clear();
}

}  // namespace host
