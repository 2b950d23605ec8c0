/*
 * Carries one module's requests into the host: hooks, deferred calls, toasts, console variables
 * and commands, and questions about the match. Requests are forwarded to the Host's members,
 * tagged with the session's owner id or module name where the receiver needs to know whose they
 * are. The session depends on host_ throughout: when it is null, requests do nothing and questions
 * return an empty or zero value. Callbacks given to the console hold the session weakly, so they
 * do not prolong its life.
 */
#include "ModuleSession.h"

#include <utility>

#include "Host.h"
#include "pluginsdk/CVarWrapper.h"

namespace host {

// The one path for questions about game objects, which keeps gameObjectQueries right: a new query
// that bypassed it would go uncounted. Without a host the answer is a value-initialised result of
// the question's own return type, so the count queries give 0.
template <typename Question>
auto ModuleSession::AskMatch(Question question) -> decltype(question(std::declval<const Match&>()))
{
    if (!host_) return {};
    ++host_->gameObjectQueries;
    return question(host_->match);
}

// The wrapper gets a pointer built by shared_ptr's aliasing constructor from an empty owner: it
// points at this session but owns nothing. An owning pointer would make the session keep itself
// alive, and shared_from_this cannot work yet inside a constructor. Copies of this pointer
// therefore do not extend the session's life.
ModuleSession::ModuleSession(Host& host, OwnerId owner, std::string moduleName)
    : host_(&host),
      owner_(owner),
      moduleName_(std::move(moduleName)),
      wrapper_(std::shared_ptr<pluginsdk::GameServices>(std::shared_ptr<void>(), this))
{
}

void ModuleSession::HookEvent(const std::string& functionName, pluginsdk::EventHandler handler)
{
    // Adapts the plain handler to the caller form by dropping the caller and the parameters, so
    // both kinds of hook are registered and recorded in one place.
    HookEventWithCaller(functionName, [handler = std::move(handler)](ActorWrapper, void*, std::string eventName) {
        handler(std::move(eventName));
    });
}

void ModuleSession::HookEventWithCaller(const std::string& functionName, pluginsdk::CallerEventHandler handler)
{
    if (!host_) return;
    host_->hooks.Hook(owner_, this, functionName, std::move(handler));
    host_->record.Add(RecordKind::HookAdded, moduleName_, functionName);
}

void ModuleSession::UnhookEvent(const std::string& functionName)
{
    if (!host_) return;
    // The count goes into the entry's text: two hooks removed gives the function name followed by
    // " (2)". An unhook that finds nothing is recorded too, with 0.
    const int removed = host_->hooks.Unhook(owner_, functionName);
    host_->record.Add(RecordKind::HookRemoved, moduleName_, functionName + " (" + std::to_string(removed) + ")");
}

void ModuleSession::Execute(pluginsdk::DeferredCall call)
{
    if (!host_) return;
    // The call does not run here. It waits in the queue until Host::Tick runs the deferred calls.
    host_->deferred.Queue(owner_, this, std::move(call));
    host_->record.Add(RecordKind::Deferred, moduleName_, "queued");
}

void ModuleSession::ExecuteUnrealCommand(const std::string& command)
{
    if (host_) host_->RunGameCommand(moduleName_, command);
}

void ModuleSession::LoadToastTexture(const std::string& name, const std::string& path)
{
    if (!host_) return;
    // The image is read now and whatever Read returns is stored under the name. The entry below
    // records the request, not whether the read succeeded.
    host_->images.SetToastTexture(name, host_->images.Read(path, nullptr));
    host_->record.Add(RecordKind::ToastTexture, moduleName_, name + " <- " + path);
}

void ModuleSession::Toast(const pluginsdk::ToastRequest& toast)
{
    if (!host_) return;
    ToastRecord shown;
    // Assigns only the request part of the record, leaving the module and the time to be filled in
    // from the session and the host's clock.
    static_cast<pluginsdk::ToastRequest&>(shown) = toast;
    shown.module = moduleName_;
    shown.shownAt = host_->Clock();
    host_->record.AddToast(std::move(shown));
}

std::string ModuleSession::GetFNameByIndex(int index)
{
    // Asks the match directly instead of through AskMatch, so name lookups do not raise
    // gameObjectQueries.
    return host_ ? host_->match.NameAt(index) : std::string();
}

pluginsdk::ObjectAddress ModuleSession::LocalPlayerController()
{
    return AskMatch([](const Match& match) { return match.LocalPlayerController(); });
}

pluginsdk::ObjectAddress ModuleSession::CurrentGameState()
{
    return AskMatch([](const Match& match) { return match.CurrentGameState(); });
}

pluginsdk::ObjectAddress ModuleSession::ControllerPri(pluginsdk::ObjectAddress controller)
{
    return AskMatch([&](const Match& match) { return match.ControllerPri(controller); });
}

std::uint8_t ModuleSession::PriTeamNum(pluginsdk::ObjectAddress pri)
{
    return AskMatch([&](const Match& match) { return match.PriTeamNum(pri); });
}

int ModuleSession::GameStatePriCount(pluginsdk::ObjectAddress gameState)
{
    return AskMatch([&](const Match& match) { return match.PriCount(gameState); });
}

pluginsdk::ObjectAddress ModuleSession::GameStatePriAt(pluginsdk::ObjectAddress gameState, int index)
{
    return AskMatch([&](const Match& match) { return match.PriAt(gameState, index); });
}

int ModuleSession::GameStateMaxTeamSize(pluginsdk::ObjectAddress gameState)
{
    return AskMatch([&](const Match& match) { return match.MaxTeamSize(gameState); });
}

void ModuleSession::RegisterCvar(const std::string& name, const pluginsdk::CVarSettings& settings)
{
    if (host_) host_->console.RegisterVariable(owner_, moduleName_, name, settings);
}

bool ModuleSession::HasCvar(const std::string& name)
{
    return host_ && host_->console.HasVariable(name);
}

void ModuleSession::RegisterNotifier(const std::string& name, pluginsdk::CommandHandler handler,
                                     const std::string& description, std::uint8_t /*permissions*/)
{
    if (host_) host_->console.RegisterCommand(owner_, moduleName_, name, std::move(handler), description);
}

void ModuleSession::ExecuteCommand(const std::string& line, bool log)
{
    if (!host_) return;
    // Recorded before it runs, so entries the command itself causes come after it. The log flag
    // only changes this text; the command runs either way.
    host_->record.Add(RecordKind::ConsoleCommand, moduleName_, line + (log ? "" : " (unlogged)"));
    host_->console.Execute(line);
}

std::string ModuleSession::GetCvarValue(const std::string& name)
{
    return host_ ? host_->console.Value(name) : std::string();
}

void ModuleSession::SetCvarValue(const std::string& name, const std::string& value)
{
    if (host_) host_->console.SetValue(name, value, moduleName_);
}

// The session must be owned by a shared_ptr, as it is in LoadedModule. Otherwise weak_from_this is
// empty and the handler would never run.
void ModuleSession::AddOnValueChanged(const std::string& name, pluginsdk::ValueChangedHandler handler)
{
    if (!host_) return;
    host_->record.Add(RecordKind::VariableCallback, moduleName_, name);
    // The callback hands the module a variable handle of its own session.
    std::weak_ptr<ModuleSession> session = weak_from_this();
    // A strong reference here would let a callback stored in the console keep the session alive.
    // Locking holds the session for the length of the handler call; once it is gone, the callback
    // does nothing. The name is captured by value because the caller's string may not last that
    // long.
    host_->console.AddValueCallback(owner_, name, [session, name, handler = std::move(handler)](const std::string& oldValue) {
        if (auto alive = session.lock()) handler(oldValue, CVarWrapper(alive, name));
    });
}

}  // namespace host
