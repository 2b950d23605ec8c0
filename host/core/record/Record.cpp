#include "Record.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "Text.h"

namespace host {

const char* RecordKindName(RecordKind kind)
{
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

std::string FormatEntry(const EntryLine& entry)
{
    std::string line = RecordKindName(entry.kind);
    line.resize(std::max<std::size_t>(line.size(), 9), ' ');  // the kinds in a column
    line += ' ';
    if (!entry.module.empty()) {
        AppendOneLine(line, entry.module);
        line += ": ";
    }
    AppendOneLine(line, entry.text);
    return line;
}

const RecordEntry& Record::Complete(Slot& slot)
{
    if (slot.subjectIsConstant) {
        CopyInto(slot.entry.subject, slot.constantSubject);
        slot.subjectIsConstant = false;
    }
    if (slot.textIsSubject) {
        CopyInto(slot.entry.text, slot.entry.subject);
        slot.textIsSubject = false;
    }
    return slot.entry;
}

void Record::SetLimit(std::size_t maxEntries)
{
    // Kept in order from the start of the storage, then trimmed to the limit.
    std::vector<Slot> ordered;
    const std::size_t keep = maxEntries == 0 ? count_ : std::min(count_, maxEntries);
    ordered.reserve(keep);
    for (std::size_t i = count_ - keep; i < count_; ++i) ordered.push_back(std::move(ring_[(first_ + i) % ring_.size()]));
    ring_ = std::move(ordered);
    first_ = 0;
    count_ = keep;
    maxEntries_ = maxEntries;
    if (maxEntries_ != 0 && toasts_.size() > maxEntries_)
        toasts_.erase(toasts_.begin(), toasts_.end() - static_cast<std::ptrdiff_t>(maxEntries_));
}

void Record::Add(RecordKind kind, std::string_view module, std::string_view text, std::string_view subject)
{
    Slot* slot = &NextSlot();
    RecordEntry& entry = slot->entry;
    entry.kind = kind;
    CopyInto(entry.module, module);
    CopyInto(entry.subject, subject);
    slot->subjectIsConstant = false;
    slot->textIsSubject = text.data() == subject.data() && text.size() == subject.size();
    if (!slot->textIsSubject) CopyInto(entry.text, text);
    if (onEntry) onEntry(EntryLine{kind, module, text});
}

void Record::AddToast(ToastRecord toast)
{
    char details[128];
    std::snprintf(details, sizeof details, " [%s, %.1f s, type %u, %.0fx%.0f]", toast.texture.c_str(),
                  static_cast<double>(toast.duration), static_cast<unsigned>(toast.toastType),
                  static_cast<double>(toast.width), static_cast<double>(toast.height));
    if (maxEntries_ != 0 && toasts_.size() >= maxEntries_)
        toasts_.erase(toasts_.begin(), toasts_.begin() + static_cast<std::ptrdiff_t>(toasts_.size() / 2));
    std::string text = "\"" + toast.title + "\" " + toast.text + details;
    toasts_.push_back(std::move(toast));
    Add(RecordKind::Toast, toasts_.back().module, text);
}

std::vector<std::string> Record::Texts(RecordKind kind) const
{
    std::vector<std::string> texts;
    for (const RecordEntry& entry : Entries()) {
        if (entry.kind == kind) texts.push_back(entry.text);
    }
    return texts;
}

std::vector<std::string> Record::Subjects(RecordKind kind) const
{
    std::vector<std::string> subjects;
    for (const RecordEntry& entry : Entries()) {
        if (entry.kind == kind) subjects.push_back(entry.subject);
    }
    return subjects;
}

void Record::Clear()
{
    ring_.clear();
    first_ = 0;
    count_ = 0;
    toasts_.clear();
}

}  // namespace host
