#include "EventHooks.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "pluginsdk/GameObjectWrappers.h"

namespace host {

void EventHooks::Hook(OwnerId owner, pluginsdk::GameServices* services, const std::string& functionName,
                      pluginsdk::CallerEventHandler handler)
{
    entries_.push_back(std::make_unique<Entry>(
        Entry{owner, services, functionName, std::move(handler), true}));
}

void EventHooks::Hook(OwnerId owner, const std::string& functionName, pluginsdk::EventHandler handler)
{
    entries_.push_back(std::make_unique<Entry>(
        Entry{owner, nullptr, functionName,
              [handler = std::move(handler)](ActorWrapper, void*, std::string name) { handler(std::move(name)); },
              true}));
}

int EventHooks::Unhook(OwnerId owner, const std::string& functionName)
{
    int removed = 0;
    for (const std::unique_ptr<Entry>& entry : entries_) {
        if (entry->alive && entry->owner == owner && entry->functionName == functionName) {
            entry->alive = false;
            ++removed;
        }
    }
    CompactIfIdle();
    return removed;
}

void EventHooks::RemoveOwner(OwnerId owner)
{
    for (const std::unique_ptr<Entry>& entry : entries_) {
        if (entry->owner == owner) entry->alive = false;
    }
    CompactIfIdle();
}

void EventHooks::Dispatch(const std::string& functionName, pluginsdk::ObjectAddress caller, void* params)
{
    // Nothing leaves the loop by a throw: every handler is called inside
    // the fault boundary.
    ++dispatchDepth_;
    // Entries may be appended while handlers run, so walk by index up to the
    // size seen at the start; nothing is erased until the dispatch is over.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Called in place: the handler stays alive even if it unhooks itself,
        // since erasing waits for the dispatch to end.
        Entry& entry = *entries_[i];
        if (!entry.alive || entry.functionName != functionName) continue;
        faults_.Guard(entry.owner, "the handler of", functionName,
                      [&] { entry.handler(ActorWrapper(entry.services, caller), params, functionName); });
    }
    --dispatchDepth_;
    CompactIfIdle();
}

int EventHooks::Count(const std::string& functionName) const
{
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const std::unique_ptr<Entry>& entry) {
        return entry->alive && entry->functionName == functionName;
    }));
}

int EventHooks::CountOwnedBy(OwnerId owner) const
{
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                          [&](const std::unique_ptr<Entry>& entry) { return entry->alive && entry->owner == owner; }));
}

void EventHooks::CompactIfIdle()
{
    if (dispatchDepth_ > 0) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const std::unique_ptr<Entry>& entry) { return !entry->alive; }),
                   entries_.end());
}

}  // namespace host
