#include "pluginsdk/GameWrapper.h"

#include <utility>

GameWrapper::GameWrapper(std::shared_ptr<pluginsdk::GameServices> services) : services_(std::move(services)) {}

void GameWrapper::HookEvent(std::string functionName, std::function<void(std::string eventName)> handler)
{
    if (services_ && handler) services_->HookEvent(functionName, std::move(handler));
}

template <>
void GameWrapper::HookEventWithCaller<ActorWrapper>(
    std::string functionName, std::function<void(ActorWrapper caller, void* params, std::string eventName)> handler)
{
    if (services_ && handler) services_->HookEventWithCaller(functionName, std::move(handler));
}

void GameWrapper::UnhookEvent(std::string functionName)
{
    if (services_) services_->UnhookEvent(functionName);
}

void GameWrapper::Execute(std::function<void(GameWrapper*)> call)
{
    if (services_ && call) services_->Execute(std::move(call));
}

void GameWrapper::ExecuteUnrealCommand(std::string command)
{
    if (services_) services_->ExecuteUnrealCommand(command);
}

void GameWrapper::LoadToastTexture(std::string name, std::string path)
{
    if (services_) services_->LoadToastTexture(name, path);
}

void GameWrapper::Toast(std::string title, std::string text, std::string texture, float timeout,
                        std::uint8_t toastType, float width, float height)
{
    if (!services_) return;
    services_->Toast({std::move(title), std::move(text), std::move(texture), timeout, toastType, width, height});
}

std::string GameWrapper::GetFNameByIndex(int index)
{
    return services_ ? services_->GetFNameByIndex(index) : std::string();
}

