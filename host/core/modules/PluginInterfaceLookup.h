#pragma once
// Finds the settings-window and plugin-window interfaces of a loaded plugin.
// A dynamic_cast from the plugin base would need the base's type
// information, which each module keeps to itself; instead the plugin's own
// type, read from its object, is searched for the interface among its bases.

#include <cxxabi.h>

#include <cstddef>
#include <typeinfo>

#include "pluginsdk/PluginInterfaces.h"

namespace host {

namespace detail {
// Offset of the public, non-virtual base `wanted` within an object of `type`, or -1.
std::ptrdiff_t FindBaseOffset(const abi::__class_type_info* type, const std::type_info& wanted);
}  // namespace detail

template <typename Interface>
Interface* FindPluginInterface(BakkesMod::Plugin::BakkesModPlugin* plugin)
{
    if (!plugin) return nullptr;
    auto* complete = static_cast<char*>(dynamic_cast<void*>(plugin));
    const auto* completeType = dynamic_cast<const abi::__class_type_info*>(&typeid(*plugin));
    if (!complete || !completeType) return nullptr;
    const std::ptrdiff_t offset = detail::FindBaseOffset(completeType, typeid(Interface));
    return offset < 0 ? nullptr : reinterpret_cast<Interface*>(complete + offset);
}

}  // namespace host
