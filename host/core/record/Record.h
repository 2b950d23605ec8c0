#pragma once
// Everything that happens in the host, in order: what modules did, what the
// game did and what the console said. Tests read it; the program prints it as
// it comes, one line an entry.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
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

// The parts of an entry its printed line is made of, as views into storage
// that belongs to whoever passes it: valid for the call it is passed to.
// A listener is told of each new entry this way, so that telling it copies
// nothing.
struct EntryLine {
    RecordKind kind;
    std::string_view module;
    std::string_view text;
    // The text is a constant of the program's own that lives for the whole
    // run (an event's name, the skip command): a listener may keep the view
    // rather than a copy.
    bool textIsConstant = false;
};

// The one printer of the transcript: the entry as one line, without its line
// break, with every control byte and NUL of its texts escaped as the stored
// settings file escapes them (\n, \xHH), so that no text from outside can cut
// a line or make one that no entry made. Both the program's output and the
// window's transcript print through it.
std::string FormatEntry(const EntryLine& entry);

// Copies text into a reused string: within its storage, a length change and
// one copy, without the general assignment's bookkeeping. Entries are made on
// the game's hot path (every replay start), into slots whose strings are
// reused, and mostly get the same kind of entry again (the same event, the
// same command): a text of the same length is copied over in place.
inline void CopyInto(std::string& to, std::string_view text)
{
    const std::size_t size = text.size();
    if (size != to.size()) {
        to.assign(text.data(), size);
        return;
    }
    // Short texts (module names, commands) by two overlapping words, in
    // place of a call into the C library.
    char* const into = to.data();
    const char* const from = text.data();
    if (size >= 8 && size <= 16) {
        std::uint64_t head, tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + size - 8, 8);
        std::memcpy(into, &head, 8);
        std::memcpy(into + size - 8, &tail, 8);
    } else if (size >= 4 && size < 8) {
        std::uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + size - 4, 4);
        std::memcpy(into, &head, 4);
        std::memcpy(into + size - 4, &tail, 4);
    } else if (size != 0) {
        std::memcpy(into, from, size);
    }
}

// A toast as a module asked for it, with who asked and when.
struct ToastRecord : pluginsdk::ToastRequest {
    std::string module;
    double shownAt = 0.0;  // host clock, seconds
};

// Not thread-safe: the game thread alone records and reads.
class Record {
public:
    // The entries kept, oldest first; valid until the next Add or Clear.
    class EntryRange {
    public:
        class const_iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = RecordEntry;
            using difference_type = std::ptrdiff_t;
            using pointer = const RecordEntry*;
            using reference = const RecordEntry&;
            const_iterator(const Record* record, std::size_t index) : record_(record), index_(index) {}
            reference operator*() const { return record_->At(index_); }
            pointer operator->() const { return &record_->At(index_); }
            const_iterator& operator++()
            {
                ++index_;
                return *this;
            }
            const_iterator operator++(int)
            {
                const_iterator before = *this;
                ++index_;
                return before;
            }
            bool operator==(const const_iterator& other) const { return index_ == other.index_; }
            bool operator!=(const const_iterator& other) const { return index_ != other.index_; }

        private:
            const Record* record_;
            std::size_t index_;
        };
        explicit EntryRange(const Record& record) : record_(record) {}
        const_iterator begin() const { return {&record_, 0}; }
        const_iterator end() const { return {&record_, record_.count_}; }
        std::size_t size() const { return record_.count_; }
        bool empty() const { return record_.count_ == 0; }
        const RecordEntry& operator[](std::size_t index) const { return record_.At(index); }
        const RecordEntry& front() const { return record_.At(0); }
        const RecordEntry& back() const { return record_.At(record_.count_ - 1); }

    private:
        const Record& record_;
    };

    // Records an entry and tells the listener of it. Once the limit is
    // reached the oldest entry's storage is reused, so that a host that runs
    // for long records without allocating.
    void Add(RecordKind kind, std::string_view module, std::string_view text, std::string_view subject = {});
    // Records an entry whose text and subject are both constant: a text of
    // the program's own in static storage, alive for the whole run (an
    // event's name, the skip command). It is kept by reference and copied
    // only when the entry is read, and listeners may keep it by view too,
    // since every replay start records two such entries.
    void AddConstant(RecordKind kind, std::string_view module, std::string_view constant);
    void AddToast(ToastRecord toast);

    EntryRange Entries() const { return EntryRange(*this); }
    const std::vector<ToastRecord>& Toasts() const { return toasts_; }

    // Texts of the entries kept of one kind, in order.
    std::vector<std::string> Texts(RecordKind kind) const;
    // Subjects of the entries kept of one kind, in order.
    std::vector<std::string> Subjects(RecordKind kind) const;
    void Clear();

    // Called on the game thread with every new entry, as it is made, for a
    // live transcript: a listener sees every entry whatever the limit. The
    // line's views are valid for the call only; a listener that keeps an
    // entry copies it. It must not add entries itself.
    std::function<void(const EntryLine&)> onEntry;
    // Keeps the newest maxEntries entries (0: every entry, for tests) and as
    // many toasts; older ones are dropped.
    void SetLimit(std::size_t maxEntries);

private:
    // The entry index places from the oldest kept, its text filled in from
    // its subject where Add left that for later.
    const RecordEntry& At(std::size_t index) const
    {
        std::size_t slot = first_ + index;
        if (slot >= ring_.size()) slot -= ring_.size();
        return Complete(ring_[slot]);
    }
    struct Slot {
        RecordEntry entry;
        // The text is the subject, not yet copied: most entries on the hot
        // path (events run, game commands) say no more than what they are
        // about, and the copy waits until someone reads or prints it.
        bool textIsSubject = false;
        // The subject is constantSubject, not yet copied (AddConstant).
        bool subjectIsConstant = false;
        std::string_view constantSubject;
    };
    // The slot the next entry goes in, its previous entry's storage reused.
    Slot& NextSlot()
    {
        if (maxEntries_ == 0 || count_ < maxEntries_) {
            // Room still: a new slot at the end (the ring starts at 0 until full).
            ++count_;
            return ring_.emplace_back();
        }
        // Full: the oldest slot is reused, its strings' storage with it.
        Slot& slot = ring_[first_];
        if (++first_ == ring_.size()) first_ = 0;
        return slot;
    }
    static const RecordEntry& Complete(Slot& slot);

    std::size_t maxEntries_ = 0;
    // With a limit, a ring of at most maxEntries_ entries from first_ on;
    // without one, the entries in order (first_ stays 0).
    mutable std::vector<Slot> ring_;
    std::size_t first_ = 0;
    std::size_t count_ = 0;
    std::vector<ToastRecord> toasts_;
};

// Inline: every replay start records two such entries.
inline void Record::AddConstant(RecordKind kind, std::string_view module, std::string_view constant)
{
    Slot& slot = NextSlot();
    slot.entry.kind = kind;
    CopyInto(slot.entry.module, module);
    slot.subjectIsConstant = true;
    slot.constantSubject = constant;
    slot.textIsSubject = true;
    if (onEntry) onEntry(EntryLine{kind, module, constant, true});
}

}  // namespace host
