// A module whose instance calls the host while it is released, after the
// host has withdrawn everything it registered: it hooks the replay start,
// registers a command and a variable and sends a game command from its
// destructor. The host must take none of it: the module's code is about to
// be unmapped.

#include <memory>
#include <string>

#include "pluginsdk/ModuleExports.h"

namespace {

const std::string kReplayStart = "Function GameEvent_Soccar_TA.ReplayPlayback.ShouldPlayReplay";

class LateCallerPlugin final : public BakkesMod::Plugin::BakkesModPlugin {
public:
    void onLoad() override {}

    ~LateCallerPlugin()
    {
        gameAccess->HookEvent(kReplayStart, [](std::string) {});
        gameAccess->ExecuteUnrealCommand("LateCommand");
        variableManager->registerNotifier("latecommand", [](std::vector<std::string>) {}, "registered too late", 0);
        variableManager->registerCvar("lateValue", "1", "registered too late", true, false, 0.0f, false, 0.0f, false);
        variableManager->executeCommand("skipKeybind F7");
    }
};

}  // namespace

PLUGINSDK_MODULE(LateCallerPlugin, "LateCaller", "1.0")
