#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "pluginsdk/GameObjectWrappers.h"
#include "pluginsdk/HostServices.h"

// The game as a plugin sees it: its events, its console, its notifications
// and its objects. Copies share the host's service.
class GameWrapper {
public:
    explicit GameWrapper(std::shared_ptr<pluginsdk::GameServices> services);

    void HookEvent(std::string functionName, std::function<void(std::string eventName)> handler);

    template <typename Caller>
    void HookEventWithCaller(std::string functionName,
                             std::function<void(Caller caller, void* params, std::string eventName)> handler);

    // Removes every handler this plugin hooked on the function, including a
    // handler that is running right now.
    void UnhookEvent(std::string functionName);

    // Runs the call once, later, on the game's thread.
    void Execute(std::function<void(GameWrapper*)> call);

    void ExecuteUnrealCommand(std::string command);

    void LoadToastTexture(std::string name, std::string path);
    void Toast(std::string title, std::string text, std::string texture = "default", float timeout = 3.5f,
               std::uint8_t toastType = 0, float width = 290.0f, float height = 60.0f);

    std::string GetFNameByIndex(int index);

    PlayerControllerWrapper GetPlayerController();
    ServerWrapper GetCurrentGameState();

private:
    std::shared_ptr<pluginsdk::GameServices> services_;
};

template <>
void GameWrapper::HookEventWithCaller<ActorWrapper>(
    std::string functionName, std::function<void(ActorWrapper caller, void* params, std::string eventName)> handler);
