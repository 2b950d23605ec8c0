#pragma once
// The exported names of a small, well-formed module made for the tests or
// the benchmarks: the record, the factory and the release function for one
// plugin class. (The loading tests' broken modules write theirs by hand.)

#include <memory>

#include "pluginsdk/PluginInterfaces.h"

// Use once, at namespace scope, in the module's one source file.
#define SMALL_MODULE(PluginClass, displayName)                                                            \
    namespace {                                                                                           \
    std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin> smallModuleInstance;                              \
    }                                                                                                     \
    extern "C" {                                                                                          \
    PLUGIN_MODULE_EXPORT void* getPlugin()                                                                \
    {                                                                                                     \
        if (!smallModuleInstance) smallModuleInstance = std::shared_ptr<PluginClass>(new PluginClass());  \
        return &smallModuleInstance;                                                                      \
    }                                                                                                     \
    PLUGIN_MODULE_EXPORT void deleteMe() { smallModuleInstance.reset(); }                                 \
    PLUGIN_MODULE_EXPORT extern const ModuleRegistration exports;                                         \
    const ModuleRegistration exports = {pluginsdk::kHostApiLevel, 0, __FILE__, #PluginClass, displayName, \
                                        "1.0", pluginsdk::kPluginKindFlags, 0, &getPlugin, &deleteMe};    \
    }
