// How the host finds and creates the plugin: the exported record and its two
// entry functions. The host calls them one at a time, so plain reads and
// writes of the instance pointer are enough.

#include <memory>

#include "Quellor.h"
#include "pluginsdk/PluginInterfaces.h"

// Defined in Quellor.cpp, so that the record names that file as the compiler saw it.
extern const char quellorMainSourcePath[];

namespace {

// The module's reference to the one instance. The host reads it through the
// address getPlugin returns, as a shared pointer to the plugin base; the base
// is Quellor's first, so both name the same object. A reference still held
// when the module is unloaded is released by this object's destructor.
std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin> pluginInstance;

}  // namespace

extern "C" {

PLUGIN_MODULE_EXPORT void* getPlugin()
{
    // A plain new rather than make_shared: the latter's type tag is a
    // process-unique symbol that would keep the module from ever unloading.
    if (!pluginInstance) pluginInstance = std::shared_ptr<Quellor>(new Quellor());
    return &pluginInstance;
}

PLUGIN_MODULE_EXPORT void deleteMe()
{
    if (!pluginInstance) return;
    // Empty the module's pointer before the reference is dropped, so nothing
    // run by the destructor can find a half-released instance.
    std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin> released = std::move(pluginInstance);
    released.reset();
}

PLUGIN_MODULE_EXPORT extern const ModuleRegistration exports;
const ModuleRegistration exports = {
    pluginsdk::kHostApiLevel, 0,       quellorMainSourcePath, "Quellor",  "Quellor",
    "1.5",                    pluginsdk::kPluginKindFlags, 0, &getPlugin, &deleteMe,
};

}  // extern "C"
