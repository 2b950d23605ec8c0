// The peer: the simplest replay-skip module there is, against the same SDK.
// It hooks the replay-start function and answers "ReadyUp", nothing else; it
// is what a player would otherwise install, and the baseline for what
// Quellor's replay start costs.

#include <string>

#include "pluginsdk/ModuleExports.h"

namespace {

class Peer final : public BakkesMod::Plugin::BakkesModPlugin {
public:
    void onLoad() override
    {
        gameAccess->HookEvent("Function GameEvent_Soccar_TA.ReplayPlayback.ShouldPlayReplay",
                              [this](std::string) { gameAccess->ExecuteUnrealCommand("ReadyUp"); });
    }
};

}  // namespace

PLUGINSDK_MODULE(Peer, "Peer", "1.0")
