#pragma once
// What a module exports and implements so that the host can load it. The
// host is single-threaded: it calls into a module only on its game thread,
// one entry at a time, and a module calls the host's wrappers from there.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "pluginsdk/CVarManagerWrapper.h"
#include "pluginsdk/GameWrapper.h"

// What a module exports: on Windows the DLL's export table, elsewhere default
// visibility (modules are built with everything else hidden). Used on
// definitions in the module; the host only ever reads these names.
#ifdef _WIN32
#define PLUGIN_MODULE_EXPORT __declspec(dllexport)
#else
#define PLUGIN_MODULE_EXPORT __attribute__((visibility("default")))
#endif

// The module's exported record "exports". The host reads it as bytes, so its
// layout is fixed: 64 bytes, little-endian, 8-byte pointers. Its texts and
// its two functions must lie in the module itself; the host checks.
struct ModuleRegistration {
    std::int32_t hostApiLevel;
    std::uint32_t alignment0;
    const char* sourcePath;
    const char* classLabel;
    const char* displayName;
    const char* versionLabel;
    std::int32_t kindFlags;
    std::uint32_t alignment1;
    // Game thread, once at load: the address of the module's std::shared_ptr<BakkesModPlugin>, which the host
    // copies. Null, an empty pointer or a throw refuses the module.
    void* (*createFn)();
    // Game thread, once at unload (or after an empty pointer), after the host dropped its copy: releases the
    // module's reference. The module is closed after it returns.
    void (*destroyFn)();
};
static_assert(sizeof(ModuleRegistration) == 64, "the host reads a 64-byte record");
static_assert(offsetof(ModuleRegistration, hostApiLevel) == 0 && offsetof(ModuleRegistration, sourcePath) == 8 &&
                  offsetof(ModuleRegistration, classLabel) == 16 && offsetof(ModuleRegistration, displayName) == 24 &&
                  offsetof(ModuleRegistration, versionLabel) == 32 && offsetof(ModuleRegistration, kindFlags) == 40 &&
                  offsetof(ModuleRegistration, createFn) == 48 && offsetof(ModuleRegistration, destroyFn) == 56,
              "the host reads each field at its fixed offset");

namespace pluginsdk {
// Values for the record. The host refuses a module of another API level; the
// kind it only reports.
constexpr std::int32_t kHostApiLevel = 95;
constexpr std::int32_t kPluginKindFlags = 16;
}  // namespace pluginsdk

namespace BakkesMod::Plugin {

// The part of every plugin through which the host's services reach it. The
// host sets both pointers before onLoad. Its members are compiled into each
// module and exported from it. The host holds the plugin through a copy of
// the module's shared pointer and calls it only on its game thread.
class PLUGIN_MODULE_EXPORT BakkesModPlugin {
public:
    // Game thread, in the module's factory. Both pointers stay empty until the host sets them.
    BakkesModPlugin();
    // Game thread. The copy shares other's wrappers.
    BakkesModPlugin(const BakkesModPlugin& other);
    // Game thread. Takes other's wrappers, leaving other's pointers empty.
    BakkesModPlugin(BakkesModPlugin&& other) noexcept;
    // Game thread. Shares other's wrappers; self-assignment is harmless.
    BakkesModPlugin& operator=(const BakkesModPlugin& other);
    // Game thread. Takes other's wrappers, leaving other's pointers empty.
    BakkesModPlugin& operator=(BakkesModPlugin&& other) noexcept;
    // Not virtual: never delete through this base. The module's shared pointer, made from the concrete class,
    // destroys that class when its last reference goes: normally in destroyFn, after the host has dropped its copy.
    ~BakkesModPlugin();

    // Game thread, once, after both pointers are set. The stored values of its variables come back after it
    // returns. A throw refuses the module, and onUnload still runs.
    virtual void onLoad();
    // Game thread, once at unload (also after an onLoad that threw), while the wrappers still work; the module's
    // hooks, commands, change handlers and deferred calls are withdrawn after it. A throw is reported.
    virtual void onUnload();

    // Set by the host before onLoad; they reach the module's services and do nothing once it is unloaded.
    std::shared_ptr<CVarManagerWrapper> variableManager;
    std::shared_ptr<GameWrapper> gameAccess;
};

// A page in the host's settings window. The host finds it as a public,
// non-virtual base of the plugin's class and calls it on its game thread,
// during its GUI frames.
class PluginSettingsWindow {
public:
    // Virtual, but the host never destroys a plugin through this base.
    virtual ~PluginSettingsWindow() = default;
    // Game thread, once per GUI frame while the settings window shows this page, right after AttachUiContext.
    // A throw is reported and what the page left open is closed.
    virtual void RenderSettings() = 0;
    // Game thread, each GUI frame the settings window draws its tabs: the page's label, a copy for the host. A
    // throw leaves the page out of that frame.
    virtual std::string SettingsPageName() = 0;
    // The host's Dear ImGui context, as a pointer-sized value. Game thread, right before each drawing call: make
    // it current in the module's own Dear ImGui, and keep it no longer than that call.
    virtual void AttachUiContext(std::uintptr_t context) = 0;
};

// A window of the plugin's own, opened and closed by the host's
// "openmenu NAME" and "closemenu NAME". Found as the settings page is, and
// called on the game thread.
class PluginWindow {
public:
    // Game thread, once per GUI frame while the window is open, right after AttachUiContext; the plugin makes its
    // own window. A throw is reported and what it left open is closed.
    virtual void DrawWindow() = 0;
    // Game thread: the NAME, asked when openmenu or closemenu names a menu other than "settings". A throw
    // counts as no name.
    virtual std::string WindowMenuName() = 0;
    // Game thread, each GUI frame while the window is open: the name the host lists the open window under; an
    // empty text lists it under WindowMenuName. It does not title the plugin's own window, which DrawWindow
    // names. A throw counts as an empty text.
    virtual std::string WindowTitle() = 0;
    // As PluginSettingsWindow::AttachUiContext, right before each DrawWindow.
    virtual void AttachUiContext(std::uintptr_t context) = 0;
    // Game thread, at each key, mouse button or gamepad input while the window is open, before the game sees it:
    // true keeps the input for the window, so neither the game's hooks nor the player's binds see it. A throw
    // counts as false.
    virtual bool BlocksGameInput() = 0;
    // Game thread, each GUI frame while the window is open: true has the host draw its mouse cursor over the
    // game, as an overlay that takes the mouse would. A throw counts as false.
    virtual bool IsOverlayActive() = 0;
    // Game thread, when openmenu opens the window (not if it is open already), before the command line returns,
    // so inside the plugin's own executeCommand too. A throw is reported.
    virtual void WindowOpened() = 0;
    // Game thread, when closemenu closes the window. Not called at unload, where the window just closes.
    virtual void WindowClosed() = 0;

protected:
    // Protected and not virtual: nothing destroys a plugin through this base.
    ~PluginWindow() = default;
};

}  // namespace BakkesMod::Plugin
