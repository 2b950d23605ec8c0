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
    due.swap(queue_);
    int ran = 0;
    for (std::size_t i = 0; i < due.size(); ++i) {
        // A call may unload its own module's neighbours; skip what was dropped meanwhile.
        if (!due[i].call) continue;
        due[i].call(due[i].services->Wrapper());
        ++ran;
    }
    return ran;
}

void DeferredCalls::RemoveOwner(OwnerId owner)
{
    queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [&](const Call& call) { return call.owner == owner; }),
                 queue_.end());
}

}  // namespace host
