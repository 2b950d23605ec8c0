#pragma once
// The seam between the SDK wrappers and whoever implements the host. Every
// wrapper call lands on one of these interfaces; the host supplies one
// GameServices and one ConsoleServices per loaded module so that it knows
// which module registered what, and one process-wide ImageServices.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ActorWrapper;
class GameWrapper;
class CVarWrapper;

namespace pluginsdk {

// Address of a game object as the game knows it; 0 is "no object".
using ObjectAddress = std::uintptr_t;

using EventHandler = std::function<void(std::string eventName)>;
using CallerEventHandler = std::function<void(ActorWrapper caller, void* params, std::string eventName)>;
using DeferredCall = std::function<void(GameWrapper*)>;
using CommandHandler = std::function<void(std::vector<std::string> arguments)>;
using ValueChangedHandler = std::function<void(std::string oldValue, CVarWrapper variable)>;

struct ToastRequest {
    std::string title;
    std::string text;
    std::string texture;
    float duration = 0.0f;
    std::uint8_t toastType = 0;
    float width = 0.0f;
    float height = 0.0f;
};

class GameServices {
public:
    virtual ~GameServices() = default;

    virtual void HookEvent(const std::string& functionName, EventHandler handler) = 0;
    virtual void HookEventWithCaller(const std::string& functionName, CallerEventHandler handler) = 0;
    virtual void UnhookEvent(const std::string& functionName) = 0;
    virtual void Execute(DeferredCall call) = 0;
    virtual void ExecuteUnrealCommand(const std::string& command) = 0;
    virtual void LoadToastTexture(const std::string& name, const std::string& path) = 0;
    virtual void Toast(const ToastRequest& toast) = 0;
    virtual std::string GetFNameByIndex(int index) = 0;

    // Game objects. Every query on address 0, or on an object the game no
    // longer has, answers zero or empty.
    virtual ObjectAddress LocalPlayerController() = 0;
    virtual ObjectAddress CurrentGameState() = 0;
    virtual ObjectAddress ControllerPri(ObjectAddress controller) = 0;
    virtual std::uint8_t PriTeamNum(ObjectAddress pri) = 0;
    virtual int GameStatePriCount(ObjectAddress gameState) = 0;
    virtual ObjectAddress GameStatePriAt(ObjectAddress gameState, int index) = 0;
    virtual int GameStateMaxTeamSize(ObjectAddress gameState) = 0;

    // The GameWrapper handed to deferred calls.
    virtual GameWrapper* Wrapper() = 0;
};

struct CVarSettings {
    std::string defaultValue;
    std::string description;
    bool searchable = false;
    bool hasMin = false;
    float min = 0.0f;
    bool hasMax = false;
    float max = 0.0f;
    bool saveToConfig = false;
};

// Variables are addressed by name: names are unique in the host's registry.
class ConsoleServices {
public:
    virtual ~ConsoleServices() = default;

    virtual void RegisterCvar(const std::string& name, const CVarSettings& settings) = 0;
    virtual bool HasCvar(const std::string& name) = 0;
    virtual void RegisterNotifier(const std::string& name, CommandHandler handler, const std::string& description,
                                  std::uint8_t permissions) = 0;
    virtual void ExecuteCommand(const std::string& line, bool log) = 0;

    virtual std::string GetCvarValue(const std::string& name) = 0;
    virtual void SetCvarValue(const std::string& name, const std::string& value) = 0;
    virtual void AddOnValueChanged(const std::string& name, ValueChangedHandler handler) = 0;
};

// One loaded picture. The texture handle is whatever the host's renderer
// draws with; it is non-null once the picture has been loaded.
class Image {
public:
    virtual ~Image() = default;
    virtual bool Load() = 0;
    virtual void* TextureHandle() = 0;
    virtual float Width() = 0;
    virtual float Height() = 0;
};

class ImageServices {
public:
    virtual ~ImageServices() = default;
    virtual std::shared_ptr<Image> OpenImage(const std::string& path) = 0;
};

// The host installs its image service once, before it loads any module, and
// removes it (nullptr) when it shuts down. Without one, images stay empty.
void InstallImageServices(ImageServices* services);
ImageServices* InstalledImageServices();

}  // namespace pluginsdk
