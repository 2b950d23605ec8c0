#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "pluginsdk/GameObjectWrappers.h"
#include "pluginsdk/HostServices.h"

// The game as a plugin sees it: its events, its console, its notifications
// and its objects. Copies share the host's service. The host is single-
// threaded: call every member on its game thread, one entry at a time.
//
// Hooked handlers run on the game thread while the game dispatches their
// function, in the order they were hooked, across all modules. A handler may
// unhook (itself included) or hook others: an unhooked handler is not called
// again, and one hooked during a dispatch runs from the next dispatch on. A
// throw is reported and the dispatch goes on. The host keeps each handler
// until UnhookEvent or the module's unload, and destroys it once no dispatch
// is running, before the plugin object; what it captures must live that long.
class GameWrapper {
public:
    // Made by the host on its game thread, one per module, before onLoad.
    // Without services every call does nothing and every handle is null.
    explicit GameWrapper(std::shared_ptr<pluginsdk::GameServices> services);

    // Game thread. handler(functionName) runs at every dispatch of functionName, as above; hooked twice, it
    // runs twice. An empty handler is ignored.
    void HookEvent(std::string functionName, std::function<void(std::string eventName)> handler);

    // Game thread. As HookEvent, also given the object called and the call's parameter block (may be null): both
    // are the game's and good for that call only. Only Caller = ActorWrapper is defined.
    template <typename Caller>
    void HookEventWithCaller(std::string functionName,
                             std::function<void(Caller caller, void* params, std::string eventName)> handler);

    // Game thread. Removes every handler this plugin hooked on the function, including a handler that is running
    // right now: it finishes that call and is not called again. Other modules' handlers stay.
    void UnhookEvent(std::string functionName);

    // Game thread. Runs call once, on the game thread, at the host's next tick, after that tick's events, given a
    // GameWrapper the host owns; dropped if the module is unloaded first: what it captures must live until then.
    void Execute(std::function<void(GameWrapper*)> call);

    // Game thread. Runs a game command before it returns: "ReadyUp" skips the replay that is playing; the game
    // ignores commands it does not know.
    void ExecuteUnrealCommand(std::string command);

    // Game thread. Reads the picture at path (from the game folder) now and names it for Toast. Names are shared by
    // all modules; loading one again replaces it, with no picture if the file cannot be read.
    void LoadToastTexture(std::string name, std::string path);
    // Game thread. Returns at once; the host draws the toast for timeout seconds of its clock. texture names a
    // LoadToastTexture picture (otherwise none is drawn); toastType is recorded, not drawn.
    void Toast(std::string title, std::string text, std::string texture = "default", float timeout = 3.5f,
               std::uint8_t toastType = 0, float width = 290.0f, float height = 60.0f);

    // Game thread. A copy of the game's name at index, the caller's; "" outside the table.
    std::string GetFNameByIndex(int index);

    // Game thread. The local player's controller, a handle by value for the current call; not null outside a
    // game either (its GetPRI is).
    PlayerControllerWrapper GetPlayerController();
    // Game thread. The current game, a handle by value for the current call; null when no game was started or
    // it was left (a game whose match is over stays until then).
    ServerWrapper GetCurrentGameState();

private:
    std::shared_ptr<pluginsdk::GameServices> services_;
};

// Asked inline: a replay-start handler starts its walk over the game's
// objects here, with one call into the host each.

inline PlayerControllerWrapper GameWrapper::GetPlayerController()
{
    if (!services_) return {};
    return {services_.get(), services_->LocalPlayerController()};
}

inline ServerWrapper GameWrapper::GetCurrentGameState()
{
    if (!services_) return {};
    return {services_.get(), services_->CurrentGameState()};
}

// The one Caller the SDK defines; the handler's ActorWrapper is good for that call only.
template <>
void GameWrapper::HookEventWithCaller<ActorWrapper>(
    std::string functionName, std::function<void(ActorWrapper caller, void* params, std::string eventName)> handler);
