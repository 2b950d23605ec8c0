#pragma once
// Finds the settings-window and plugin-window interfaces of a loaded plugin.
// A plain dynamic_cast from the plugin base would need the base's type
// information, which lives in each module and not in the host; the plugin's
// own type information, read from its object, serves instead.

#include <cxxabi.h>

#include <typeinfo>

#include "pluginsdk/PluginInterfaces.h"

namespace host {

template <typename Interface>
Interface* FindPluginInterface(BakkesMod::Plugin::BakkesModPlugin* plugin)
{
    if (!plugin) return nullptr;
    void* complete = dynamic_cast<void*>(plugin);
    const auto* completeType = dynamic_cast<const abi::__class_type_info*>(&typeid(*plugin));
    const auto* interfaceType = dynamic_cast<const abi::__class_type_info*>(&typeid(Interface));
    if (!complete || !completeType || !interfaceType) return nullptr;
    return static_cast<Interface*>(abi::__dynamic_cast(complete, completeType, interfaceType, -1));
}

}  // namespace host
