// The plugin base's members live in every module, so the host never depends
// on a module's compiler for them.

#include <utility>

#include "pluginsdk/PluginInterfaces.h"

namespace BakkesMod::Plugin {

BakkesModPlugin::BakkesModPlugin() = default;

BakkesModPlugin::BakkesModPlugin(const BakkesModPlugin& other)
    : variableManager(other.variableManager), gameAccess(other.gameAccess)
{
}

BakkesModPlugin::BakkesModPlugin(BakkesModPlugin&& other) noexcept
    : variableManager(std::move(other.variableManager)), gameAccess(std::move(other.gameAccess))
{
}

// Each pointer takes its new reference before it drops the old one, which
// keeps self-assignment harmless.
BakkesModPlugin& BakkesModPlugin::operator=(const BakkesModPlugin& other)
{
    variableManager = other.variableManager;
    gameAccess = other.gameAccess;
    return *this;
}

BakkesModPlugin& BakkesModPlugin::operator=(BakkesModPlugin&& other) noexcept
{
    variableManager = std::move(other.variableManager);
    gameAccess = std::move(other.gameAccess);
    return *this;
}

BakkesModPlugin::~BakkesModPlugin()
{
    gameAccess.reset();
    variableManager.reset();
}

void BakkesModPlugin::onLoad() {}

void BakkesModPlugin::onUnload() {}

}  // namespace BakkesMod::Plugin
