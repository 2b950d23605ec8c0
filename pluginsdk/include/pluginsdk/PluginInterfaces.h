#pragma once
// What a module exports and implements so that the host can load it.

#include <cstdint>
#include <memory>
#include <string>

#include "pluginsdk/CVarManagerWrapper.h"
#include "pluginsdk/GameWrapper.h"

#define PLUGIN_MODULE_EXPORT __attribute__((visibility("default")))

// The module's exported record "exports". The host reads it as bytes, so its
// layout is fixed: 64 bytes, little-endian, 8-byte pointers.
struct ModuleRegistration {
    std::int32_t hostApiLevel;
    std::uint32_t alignment0;
    const char* sourcePath;
    const char* classLabel;
    const char* displayName;
    const char* versionLabel;
    std::int32_t kindFlags;
    std::uint32_t alignment1;
    void* (*createFn)();
    void (*destroyFn)();
};
static_assert(sizeof(ModuleRegistration) == 64, "the host reads a 64-byte record");

namespace pluginsdk {
// Values the host expects in the record.
constexpr std::int32_t kHostApiLevel = 95;
constexpr std::int32_t kPluginKindFlags = 16;
}  // namespace pluginsdk

namespace BakkesMod::Plugin {

// The part of every plugin through which the host's services reach it. The
// host sets both pointers before onLoad. Its members are compiled into each
// module and exported from it.
class PLUGIN_MODULE_EXPORT BakkesModPlugin {
public:
    BakkesModPlugin();
    BakkesModPlugin(const BakkesModPlugin& other);
    BakkesModPlugin(BakkesModPlugin&& other) noexcept;
    BakkesModPlugin& operator=(const BakkesModPlugin& other);
    BakkesModPlugin& operator=(BakkesModPlugin&& other) noexcept;
    ~BakkesModPlugin();  // not virtual: plugins are destroyed through their settings window base

    virtual void onLoad();
    virtual void onUnload();

    std::shared_ptr<CVarManagerWrapper> variableManager;
    std::shared_ptr<GameWrapper> gameAccess;
};

// A page in the host's settings window.
class PluginSettingsWindow {
public:
    virtual ~PluginSettingsWindow() = default;
    virtual void RenderSettings() = 0;
    virtual std::string SettingsPageName() = 0;
    // The host's Dear ImGui context, as a pointer-sized value.
    virtual void AttachUiContext(std::uintptr_t context) = 0;
};

// A window of the plugin's own, opened and closed by the host's
// "openmenu NAME" and "closemenu NAME".
class PluginWindow {
public:
    virtual void DrawWindow() = 0;
    virtual std::string WindowMenuName() = 0;
    virtual std::string WindowTitle() = 0;
    virtual void AttachUiContext(std::uintptr_t context) = 0;
    virtual bool BlocksGameInput() = 0;
    virtual bool IsOverlayActive() = 0;
    virtual void WindowOpened() = 0;
    virtual void WindowClosed() = 0;

protected:
    ~PluginWindow() = default;
};

}  // namespace BakkesMod::Plugin
