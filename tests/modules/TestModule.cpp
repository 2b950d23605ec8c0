// Small modules for testing how the host loads modules, each broken in one
// way chosen by TEST_MODULE_VARIANT (see tests/CMakeLists.txt).

#include <memory>
#include <stdexcept>

#include "pluginsdk/PluginInterfaces.h"

namespace {

class TestPlugin : public BakkesMod::Plugin::BakkesModPlugin {
public:
    void onLoad() override
    {
        gameAccess->HookEvent("Function TAGame.GameEvent_Soccar_TA.EventMatchEnded", [](std::string) {});
        variableManager->registerNotifier("testcommand", [](std::vector<std::string>) {}, "", 0);
        variableManager->registerCvar("testRange", "5", "a number from 0 to 10", true, true, 0.0f, true, 10.0f, true);
#if TEST_MODULE_VARIANT == 6
        throw std::runtime_error("the test module refuses to load");
#endif
    }
};

std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin> instance;
const char kText[] = "TestModule";

}  // namespace

extern "C" {

PLUGIN_MODULE_EXPORT void* getPlugin()
{
#if TEST_MODULE_VARIANT == 4
    return nullptr;
#elif TEST_MODULE_VARIANT == 5
    return &instance;  // never filled
#else
    if (!instance) instance = std::shared_ptr<TestPlugin>(new TestPlugin());
    return &instance;
#endif
}

PLUGIN_MODULE_EXPORT void deleteMe()
{
    instance.reset();
}

#if TEST_MODULE_VARIANT == 1
// no record at all
#elif TEST_MODULE_VARIANT == 7
PLUGIN_MODULE_EXPORT extern const long long exports;
const long long exports = 95;  // too small to be a record
#else
#if TEST_MODULE_VARIANT == 2
#define RECORD_API_LEVEL 94
#else
#define RECORD_API_LEVEL 95
#endif
#if TEST_MODULE_VARIANT == 3
#define RECORD_FACTORY nullptr
#else
#define RECORD_FACTORY &getPlugin
#endif
PLUGIN_MODULE_EXPORT extern const ModuleRegistration exports;
const ModuleRegistration exports = {RECORD_API_LEVEL, 0, kText, kText, kText, "1.0", 16, 0, RECORD_FACTORY, &deleteMe};
#endif

}  // extern "C"
