#pragma once
// Calls that modules hand to GameWrapper::Execute. They run once per host
// tick, after that tick's events; calls queued while the queue runs wait for
// the next tick. A call that throws is reported and the others still run.

#include <vector>

#include "ModuleFaults.h"
#include "Ownership.h"
#include "pluginsdk/HostServices.h"

namespace host {

class DeferredCalls {
public:
    explicit DeferredCalls(ModuleFaults& faults) : faults_(faults) {}

    void Queue(OwnerId owner, pluginsdk::GameServices* services, pluginsdk::DeferredCall call);
    // Runs what was queued before this call; returns how many ran.
    int RunQueued();
    void RemoveOwner(OwnerId owner);
    int Pending() const { return static_cast<int>(queue_.size()); }

private:
    struct Call {
        OwnerId owner;
        pluginsdk::GameServices* services;
        pluginsdk::DeferredCall call;
    };
    ModuleFaults& faults_;
    std::vector<Call> queue_;
};

}  // namespace host
