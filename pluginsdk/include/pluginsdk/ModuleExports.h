#pragma once
// The names a module exports for one plugin class: the 64-byte record
// "exports", its factory and its release function. A module of one plugin
// class writes, once, at namespace scope in one of its source files:
//
//     PLUGINSDK_MODULE(MyPlugin, "My plugin", "1.0")
//
// The record names the file it is written in, the class and the display
// name. The factory makes the one instance on its first call (the host
// calls it once, at load); the release function drops the module's
// reference after the host has dropped its copy, at unload.

#include <memory>
#include <utility>

#include "pluginsdk/PluginInterfaces.h"

#define PLUGINSDK_MODULE(PluginClass, displayName, versionLabel)                                                 \
    namespace {                                                                                                  \
    std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin> pluginsdkModuleInstance;                                 \
    }                                                                                                            \
    extern "C" {                                                                                                 \
    /* A plain new rather than make_shared: the latter's type tag would keep the module mapped after unload. */ \
    PLUGIN_MODULE_EXPORT void* getPlugin()                                                                       \
    {                                                                                                            \
        if (!pluginsdkModuleInstance) pluginsdkModuleInstance = std::shared_ptr<PluginClass>(new PluginClass()); \
        return &pluginsdkModuleInstance;                                                                         \
    }                                                                                                            \
    /* Emptied before the reference goes, so that nothing the destructor runs finds a half-released plugin. */   \
    PLUGIN_MODULE_EXPORT void deleteMe()                                                                         \
    {                                                                                                            \
        std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin> released = std::move(pluginsdkModuleInstance);       \
        released.reset();                                                                                        \
    }                                                                                                            \
    PLUGIN_MODULE_EXPORT extern const ModuleRegistration exports;                                                \
    const ModuleRegistration exports = {pluginsdk::kHostApiLevel, 0, __FILE__, #PluginClass, displayName,        \
                                        versionLabel, pluginsdk::kPluginKindFlags, 0, &getPlugin, &deleteMe};    \
    }
