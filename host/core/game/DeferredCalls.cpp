/*
 * Holds calls in the order they were queued and runs each inside the fault boundary under its
 * owner; services must stay valid until then.
 */
#include "DeferredCalls.h"

#include <algorithm>
#include <utility>

namespace host {

void DeferredCalls::Queue(OwnerId owner, pluginsdk::GameServices* services, pluginsdk::DeferredCall call)
{
    queue_.push_back({owner, services, std::move(call)});
}

int DeferredCalls::RunQueued()
{
    std::vector<Call> due;
    // Emptying queue_ first lets a running call queue another without changing the vector being
    // walked.
    due.swap(queue_);
    for (Call& call : due) faults_.Guard(call.owner, "a deferred call", "", [&] { call.call(call.services->Wrapper()); });
    return static_cast<int>(due.size());
}

void DeferredCalls::RemoveOwner(OwnerId owner)
{
    queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [&](const Call& call) { return call.owner == owner; }),
                 queue_.end());
}

}  // namespace host
