#pragma once
// The seam between the SDK wrappers and whoever implements the host. Every
// wrapper call lands on one of these interfaces, but for the questions a
// game-object handle answers from the object's fields (the object layouts
// below); the host supplies one
// GameServices and one ConsoleServices per loaded module so that it knows
// which module registered what, and one process-wide ImageServices. The host
// is single-threaded: every member is called on its game thread, one entry at
// a time. A member a wrapper forwards to keeps the contract stated on that
// wrapper, in GameWrapper.h, CVarManagerWrapper.h or CVarWrapper.h.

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

// The fields of the game's objects that handles read, laid out as the game
// keeps them: the address of a player controller, a player record or a game
// state is the address of one of these. The game owns them, keeps each at its
// address for as long as it runs (addresses are never handed out twice, but
// every match's game state has the same one) and changes them only on its
// game thread, where handles read them. An object the game is done with stays
// readable and answers zero: a player who left has team 0, a game that was
// left has no players and team size 0, a controller without a player has no
// player record.
struct PlayerRecordObject {
    std::uint8_t teamNum;  // 0 blue, 1 orange
};
struct PlayerControllerObject {
    ObjectAddress playerRecord;  // a PlayerRecordObject; 0 while the local player has none
};
struct GameStateObject {
    const ObjectAddress* playerRecords;  // playerCount addresses of PlayerRecordObjects, in join order
    std::int32_t playerCount;
    std::int32_t maxTeamSize;
};

// One module's view of the game. Once the module is unloaded every call does
// nothing and every answer is zero or empty.
class GameServices {
public:
    // Shared by the host and the module's wrappers; game-object handles point at it without owning it.
    virtual ~GameServices() = default;

    // Game thread; behind GameWrapper::HookEvent.
    virtual void HookEvent(const std::string& functionName, EventHandler handler) = 0;
    // Game thread; behind GameWrapper::HookEventWithCaller. The caller handle it gets names this service.
    virtual void HookEventWithCaller(const std::string& functionName, CallerEventHandler handler) = 0;
    // Game thread; behind GameWrapper::UnhookEvent: only this module's handlers go.
    virtual void UnhookEvent(const std::string& functionName) = 0;
    // Game thread; behind GameWrapper::Execute. The call is given Wrapper().
    virtual void Execute(DeferredCall call) = 0;
    // Game thread; behind GameWrapper::ExecuteUnrealCommand.
    virtual void ExecuteUnrealCommand(const std::string& command) = 0;
    // Game thread; behind GameWrapper::LoadToastTexture.
    virtual void LoadToastTexture(const std::string& name, const std::string& path) = 0;
    // Game thread; behind GameWrapper::Toast.
    virtual void Toast(const ToastRequest& toast) = 0;
    // Game thread. A copy of the game's name at index, the caller's; "" outside the table.
    virtual std::string GetFNameByIndex(int index) = 0;

    // Game objects. The game hands out the addresses of its controller and
    // game state; what a handle then asks of an object it reads from the
    // object's fields (the objects above), as the game's own code does.
    // Game thread. The local player's controller, in a game or not.
    virtual ObjectAddress LocalPlayerController() = 0;
    // Game thread. The current game state; 0 when no game was started or it was left.
    virtual ObjectAddress CurrentGameState() = 0;

    // The GameWrapper handed to deferred calls. Any thread; it belongs to the
    // service and lives as long as it, without owning it.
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
// A variable's value as the host keeps it: its text, and the number the text
// reads as (NumberText.h), kept side by side so that reading either is free.
struct CVarValue {
    std::string text;
    double number = 0.0;
};

// One module's view of the console; once the module is unloaded every call
// does nothing and every answer is empty or false. A CVarValue handed out
// before goes on showing its variable, which outlives the module.
class ConsoleServices {
public:
    // Shared by the host, the module's wrappers and their variable handles.
    virtual ~ConsoleServices() = default;

    // Game thread; behind CVarManagerWrapper::registerCvar.
    virtual void RegisterCvar(const std::string& name, const CVarSettings& settings) = 0;
    // Game thread. Whether a variable of that name is registered, by any module or the host.
    virtual bool HasCvar(const std::string& name) = 0;
    // Game thread; behind CVarManagerWrapper::registerNotifier. permissions is not used.
    virtual void RegisterNotifier(const std::string& name, CommandHandler handler, const std::string& description,
                                  std::uint8_t permissions) = 0;
    // Game thread; behind CVarManagerWrapper::executeCommand.
    virtual void ExecuteCommand(const std::string& line, bool log) = 0;

    // Game thread. The variable's value, which the host keeps current for as long as anyone holds it (variables
    // outlive their modules); null for an unknown name.
    virtual std::shared_ptr<const CVarValue> CvarValue(const std::string& name) = 0;
    // Game thread; behind CVarWrapper::setValue.
    virtual void SetCvarValue(const std::string& name, const std::string& value) = 0;
    // Game thread; behind CVarWrapper::addOnValueChanged. The handler's handle names this service.
    virtual void AddOnValueChanged(const std::string& name, ValueChangedHandler handler) = 0;
};

// One loaded picture. The texture handle is whatever the host's renderer
// draws with; it is non-null once the picture has been loaded.
class Image {
public:
    // Owned, through the shared pointer, by whoever opened it: an ImageWrapper and its copies.
    virtual ~Image() = default;
    // Game thread. Reads the file, the host's copy of it if read before; true once loaded. A failure is retried
    // on the next call.
    virtual bool Load() = 0;
    // Game thread. The renderer's handle, owned by the host; null until loaded.
    virtual void* TextureHandle() = 0;
    // Game thread. In pixels; 0 until loaded.
    virtual float Width() = 0;
    // Game thread. In pixels; 0 until loaded.
    virtual float Height() = 0;
};

class ImageServices {
public:
    // Owned by the host, which installs it.
    virtual ~ImageServices() = default;
    // Game thread. A new image for path, from the game folder, owned by the caller; Image::Load reads the file.
    virtual std::shared_ptr<Image> OpenImage(const std::string& path) = 0;
};

// The host installs its image service once, before it loads any module, and
// removes it (nullptr), if it is still the one installed, when it shuts down,
// after unloading every module. Without one, images stay empty.
// Game thread. Does not take ownership.
void InstallImageServices(ImageServices* services);
// Game thread. The installed service, not owned; null if none.
ImageServices* InstalledImageServices();

}  // namespace pluginsdk
