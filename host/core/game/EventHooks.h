#pragma once
// Handlers hooked on game functions. A handler may unhook (itself included)
// or hook while the function is being dispatched: removed handlers are not
// called again and are destroyed only once no dispatch is running, and
// handlers added during a dispatch run from the next one on. A handler that
// throws is reported and the dispatch goes on with the next one.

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
    // Hooks a handler that is given the function's name alone.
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
        pluginsdk::CallerEventHandler handler;
        bool alive;
    };
    // Drops the unhooked entries once no dispatch runs.
    void CompactIfIdle();

    ModuleFaults& faults_;
    // Each entry on its own, so that it stays in place, handler and all,
    // when a handler hooks during a dispatch and the list grows.
    std::vector<std::unique_ptr<Entry>> entries_;
    int dispatchDepth_ = 0;
};

}  // namespace host
