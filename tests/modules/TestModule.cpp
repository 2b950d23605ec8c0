// Small modules for testing how the host loads modules, each broken in the
// one way its define names (see tests/CMakeLists.txt):
//   TEST_MODULE_WELL_FORMED            nothing broken
//   TEST_MODULE_NO_RECORD              no exported record
//   TEST_MODULE_SMALL_RECORD           a record smaller than 64 bytes
//   TEST_MODULE_OTHER_API_LEVEL        a record of host API level 94
//   TEST_MODULE_NULL_FACTORY           no factory in the record
//   TEST_MODULE_FACTORY_RETURNS_NULL   the factory returns nothing
//   TEST_MODULE_EMPTY_INSTANCE         the factory's shared pointer is empty
//   TEST_MODULE_ONLOAD_THROWS          onLoad throws
//   TEST_MODULE_LONGEST_TEXT           a version label of the longest length the host reads
//   TEST_MODULE_TEXT_TOO_LONG          a version label a byte longer
//   TEST_MODULE_NESTING                well formed, with a command that runs
//                                      itself through the console and a
//                                      variable whose change callback sets it

#include <cstddef>
#include <memory>
#include <stdexcept>

#include "pluginsdk/PluginInterfaces.h"

namespace {

#ifdef TEST_MODULE_ONLOAD_THROWS
// A refusal of the module's own type: its destructor is the module's code,
// so the host must be done with the thrown object before it unmaps the module.
class RefusalOfTheModule : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    ~RefusalOfTheModule() override;
};

RefusalOfTheModule::~RefusalOfTheModule() = default;
#endif

class TestPlugin final : public BakkesMod::Plugin::BakkesModPlugin {
public:
    void onLoad() override
    {
        gameAccess->HookEvent("Function TAGame.GameEvent_Soccar_TA.EventMatchEnded", [](std::string) {});
        variableManager->registerNotifier("testcommand", [](std::vector<std::string>) {}, "", 0);
        variableManager->registerCvar("testRange", "5", "a number from 0 to 10", true, true, 0.0f, true, 10.0f, true);
        // One the host is asked not to keep in its stored settings.
        variableManager->registerCvar("testUnsaved", "unsaved default", "not stored", true, false, 0.0f, false, 0.0f,
                                      false);
#ifdef TEST_MODULE_NESTING
        variableManager->registerNotifier(
            "testnest", [this](std::vector<std::string>) { variableManager->executeCommand("testnest"); }, "", 0);
        variableManager->registerCvar("testEcho", "0", "set again by its own change callback", true, false, 0.0f,
                                      false, 0.0f, false)
            .addOnValueChanged([](std::string, CVarWrapper variable) {
                variable.setValue(variable.getStringValue());
            });
#endif
#ifdef TEST_MODULE_ONLOAD_THROWS
        throw RefusalOfTheModule("the test module refuses to load");
#endif
    }
};

std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin> instance;
[[maybe_unused]] const char kText[] = "TestModule";  // not every variant has a record

// A text of n bytes 'v' and its terminator, in the module's read-only data.
template <std::size_t n>
struct LongText {
    char text[n + 1];
};
template <std::size_t n>
constexpr LongText<n> MakeLongText()
{
    LongText<n> made{};
    for (std::size_t i = 0; i < n; ++i) made.text[i] = 'v';
    return made;
}
// The host reads a record's text up to 4,096 bytes, its terminator included
// (not every variant has a record).
#if defined(TEST_MODULE_LONGEST_TEXT)
[[maybe_unused]] constexpr LongText<4095> kVersion = MakeLongText<4095>();
#elif defined(TEST_MODULE_TEXT_TOO_LONG)
[[maybe_unused]] constexpr LongText<4096> kVersion = MakeLongText<4096>();
#else
[[maybe_unused]] constexpr LongText<3> kVersion = {{'1', '.', '0', '\0'}};
#endif

}  // namespace

extern "C" {

PLUGIN_MODULE_EXPORT void* getPlugin()
{
#if defined(TEST_MODULE_FACTORY_RETURNS_NULL)
    return nullptr;
#elif defined(TEST_MODULE_EMPTY_INSTANCE)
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

#if defined(TEST_MODULE_NO_RECORD)
// no record at all
#elif defined(TEST_MODULE_SMALL_RECORD)
// Windows exports carry no size, so there the host holds a record to the
// section it lies in; this one gets a section of its own, as small as it is.
#ifdef _WIN32
#define SMALL_RECORD_SECTION __attribute__((section(".small")))
#else
#define SMALL_RECORD_SECTION
#endif
PLUGIN_MODULE_EXPORT extern const long long exports;
SMALL_RECORD_SECTION const long long exports = 95;  // too small to be a record
#else
#ifdef TEST_MODULE_OTHER_API_LEVEL
#define RECORD_API_LEVEL 94
#else
#define RECORD_API_LEVEL 95
#endif
#ifdef TEST_MODULE_NULL_FACTORY
#define RECORD_FACTORY nullptr
#else
#define RECORD_FACTORY &getPlugin
#endif
PLUGIN_MODULE_EXPORT extern const ModuleRegistration exports;
const ModuleRegistration exports = {RECORD_API_LEVEL, 0, kText, kText, kText, kVersion.text, 16, 0, RECORD_FACTORY,
                                    &deleteMe};
#endif

}  // extern "C"
