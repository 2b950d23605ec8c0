#pragma once
// The host's services as one module sees them. Everything a module
// registers through its session is tagged with the module's owner id, so
// that unloading can withdraw it all. After Detach every call does nothing.

#include <memory>
#include <string>
#include <utility>

#include "ModuleServices.h"
#include "Ownership.h"
#include "pluginsdk/GameWrapper.h"
#include "pluginsdk/HostServices.h"

namespace host {

class ModuleSession : public pluginsdk::GameServices,
                      public pluginsdk::ConsoleServices,
                      public std::enable_shared_from_this<ModuleSession> {
public:
    // services must outlive the session, or its Detach.
    ModuleSession(const ModuleServices& services, OwnerId owner, std::string moduleName);

    void Detach() { services_ = nullptr; }
    OwnerId Owner() const { return owner_; }
    const std::string& ModuleName() const { return moduleName_; }

    // GameServices
    void HookEvent(const std::string& functionName, pluginsdk::EventHandler handler) override;
    void HookEventWithCaller(const std::string& functionName, pluginsdk::CallerEventHandler handler) override;
    void UnhookEvent(const std::string& functionName) override;
    void Execute(pluginsdk::DeferredCall call) override;
    void ExecuteUnrealCommand(const std::string& command) override;
    void LoadToastTexture(const std::string& name, const std::string& path) override;
    void Toast(const pluginsdk::ToastRequest& toast) override;
    std::string GetFNameByIndex(int index) override;
    pluginsdk::ObjectAddress LocalPlayerController() override;
    pluginsdk::ObjectAddress CurrentGameState() override;
    GameWrapper* Wrapper() override { return &wrapper_; }

    // ConsoleServices
    void RegisterCvar(const std::string& name, const pluginsdk::CVarSettings& settings) override;
    bool HasCvar(const std::string& name) override;
    void RegisterNotifier(const std::string& name, pluginsdk::CommandHandler handler, const std::string& description,
                          std::uint8_t permissions) override;
    void ExecuteCommand(const std::string& line, bool log) override;
    std::shared_ptr<const pluginsdk::CVarValue> CvarValue(const std::string& name) override;
    void SetCvarValue(const std::string& name, const std::string& value) override;
    void AddOnValueChanged(const std::string& name, pluginsdk::ValueChangedHandler handler) override;

private:
    // Asks the game about its objects, counting the question; after Detach
    // every answer is zero.
    template <typename Question>
    auto AskMatch(Question question) -> decltype(question(std::declval<const Match&>()));

    const ModuleServices* services_;
    OwnerId owner_;
    std::string moduleName_;
    // The GameWrapper handed to deferred calls; it does not own the session.
    GameWrapper wrapper_;
};

}  // namespace host
