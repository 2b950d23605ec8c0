#pragma once
// The key to a host's rooms for writing, for the doors inside the core: the
// GUI pass and its panel, the player's input and the script runner. This
// folder is on their include path and the sandbox's alone, so that nothing
// else (a test, the benchmark, a front end) can make the key: they reach a
// host through those doors' lines and read it through its accessors.

#include "Host.h"

namespace host {

struct CoreKey {
    explicit CoreKey() = default;
};

// The rooms of host, to write.
inline Host::Rooms RoomsOf(Host& host)
{
    return host.Writable(CoreKey{});
}

}  // namespace host
