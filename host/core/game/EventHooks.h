#pragma once
// Handlers hooked on game functions. A handler may unhook (itself included)
// or hook while the function is being dispatched: removed handlers are not
// called again and are destroyed only once no dispatch is running, and
// handlers added during a dispatch run from the next one on. A handler that
// throws is reported and the dispatch goes on with the next one.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ModuleFaults.h"
#include "Ownership.h"
#include "pluginsdk/HostServices.h"

namespace host {

class EventHooks {
public:
    explicit EventHooks(ModuleFaults& faults) : faults_(faults) {}

    // Hooks a handler that is given the caller, the parameters and the
    // function's name.
    void Hook(OwnerId owner, pluginsdk::GameServices* services, const std::string& functionName,
              pluginsdk::CallerEventHandler handler);
    // Hooks a handler that is given the function's name alone: it is called
    // straight, not through a caller handler of its own, since a replay start
    // runs through it and every layer is paid on each one.
    void Hook(OwnerId owner, const std::string& functionName, pluginsdk::EventHandler handler);
    // Removes every handler of owner on the function; returns how many.
    int Unhook(OwnerId owner, const std::string& functionName);
    void RemoveOwner(OwnerId owner);

    // Runs every handler hooked on the function, in the order they were hooked.
    void Dispatch(const std::string& functionName, pluginsdk::ObjectAddress caller, void* params);

    int Count(const std::string& functionName) const;
    int CountOwnedBy(OwnerId owner) const;

private:
    struct Entry {
        OwnerId owner;
        pluginsdk::GameServices* services;
        std::string functionName;
        // The game's own name for the function when it is one of those the
        // game runs (GameNames.h): the game runs a function by that very
        // string, so a dispatch finds its handlers by address, without
        // comparing the long names.
        const std::string* gameName;
        pluginsdk::CallerEventHandler handler;  // empty when nameHandler is the one
        pluginsdk::EventHandler nameHandler;
        bool alive;
    };
    // Marks a dispatch as running for as long as it lives, however the
    // dispatch is left, and tidies up after the outermost one.
    class DispatchScope {
    public:
        explicit DispatchScope(EventHooks& hooks) : hooks_(hooks) { ++hooks_.dispatchDepth_; }
        ~DispatchScope();
        DispatchScope(const DispatchScope&) = delete;
        DispatchScope& operator=(const DispatchScope&) = delete;

    private:
        EventHooks& hooks_;
    };
    // Drops the unhooked entries once no dispatch runs; a walk over the
    // entries only after something was unhooked, so that a dispatch with
    // nothing removed (every replay start) costs two tests more.
    void CompactIfIdle()
    {
        if (dispatchDepth_ == 0 && unhookedSinceCompaction_) Compact();
    }
    void Compact();

    ModuleFaults& faults_;
    // Each entry on its own, so that it stays in place, handler and all,
    // when a handler hooks during a dispatch and the list grows.
    std::vector<std::unique_ptr<Entry>> entries_;
    int dispatchDepth_ = 0;
    bool unhookedSinceCompaction_ = false;
};

}  // namespace host
