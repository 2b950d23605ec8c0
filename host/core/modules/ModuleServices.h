#pragma once
// The parts of the host that a module session hands a module, and nothing
// more: what a module registers goes into the hooks, the console and the
// deferred calls; it reads the match, sees the clock through the game and
// sends it game commands; images, the record and the fault boundary serve it.

#include "Console.h"
#include "DeferredCalls.h"
#include "EventHooks.h"
#include "Game.h"
#include "ImageStore.h"
#include "ModuleFaults.h"
#include "Record.h"

namespace host {

// Counts kept for tests and benchmarks; nothing in the host reads them.
struct HostCounters {
    // Modules asking the game for its objects (the controller, the game
    // state); reading an object's fields asks nothing.
    long gameObjectQueries = 0;
};

struct ModuleServices {
    Record& record;
    ModuleFaults& faults;
    EventHooks& hooks;
    Console& console;
    DeferredCalls& deferred;
    ImageStore& images;
    GameAccess& game;
    const Match& match;  // the game's match, read straight for its many small questions
    HostCounters& counters;
};

}  // namespace host
