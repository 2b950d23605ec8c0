/*
 * Forwards what a module asks for to the host's hooks, console, deferred calls, images and game.
 * Methods test services_ first, because Detach clears it while the module may still hold the
 * session; those that return something then give an empty, false or null answer. Registrations
 * carry owner_, by which they can be withdrawn, while record entries carry moduleName_. The
 * session has to be owned by a shared_ptr, since AddOnValueChanged takes a weak pointer to it.
 */
#include "ModuleSession.h"

#include <utility>

#include "pluginsdk/CVarWrapper.h"

namespace host {

// The return type is whatever question returns, so the empty braces give that type's default value
// after Detach. Only questions that reach the match are counted: two for the controller and one
// for the game state add 3.
template <typename Question>
auto ModuleSession::AskMatch(Question question) -> decltype(question(std::declval<const Match&>()))
{
    if (!services_) return {};
    ++services_->counters.gameObjectQueries;
    return question(services_->match);
}

// The wrapper gets a shared_ptr that points at this session but owns nothing. An owning one would
// make the session keep itself alive, and shared_from_this does not work yet inside a constructor.
ModuleSession::ModuleSession(const ModuleServices& services, OwnerId owner, std::string moduleName)
    : services_(&services),
      owner_(owner),
      moduleName_(std::move(moduleName)),
      wrapper_(std::shared_ptr<pluginsdk::GameServices>(std::shared_ptr<void>(), this))
{
}

void ModuleSession::HookEvent(const std::string& functionName, pluginsdk::EventHandler handler)
{
    if (!services_) return;
    services_->hooks.Hook(owner_, functionName, std::move(handler));
    services_->record.Add(RecordKind::HookAdded, moduleName_, functionName, functionName);
}

void ModuleSession::HookEventWithCaller(const std::string& functionName, pluginsdk::CallerEventHandler handler)
{
    if (!services_) return;
    services_->hooks.Hook(owner_, this, functionName, std::move(handler));
    services_->record.Add(RecordKind::HookAdded, moduleName_, functionName, functionName);
}

void ModuleSession::UnhookEvent(const std::string& functionName)
{
    if (!services_) return;
    const int removed = services_->hooks.Unhook(owner_, functionName);
    // The count goes into the text only: if Unhook returns 2, the text ends in "(2)" while the
    // subject stays the bare function name. An unhook that removed nothing is recorded too, with
    // "(0)".
    services_->record.Add(RecordKind::HookRemoved, moduleName_, functionName + " (" + std::to_string(removed) + ")",
                          functionName);
}

void ModuleSession::Execute(pluginsdk::DeferredCall call)
{
    if (!services_) return;
    // The session goes along as a bare pointer, which does not keep it alive until the call runs.
    services_->deferred.Queue(owner_, this, std::move(call));
    services_->record.Add(RecordKind::Deferred, moduleName_, "queued");
}

void ModuleSession::ExecuteUnrealCommand(const std::string& command)
{
    if (services_) services_->game.RunGameCommand(moduleName_, command);
}

void ModuleSession::LoadToastTexture(const std::string& name, const std::string& path)
{
    if (!services_) return;
    services_->images.SetToastTexture(name, services_->images.Read(path, nullptr));
    services_->record.Add(RecordKind::ToastTexture, moduleName_, name + " <- " + path, name);
}

void ModuleSession::Toast(const pluginsdk::ToastRequest& toast)
{
    if (!services_) return;
    ToastRecord shown;
    // Assigns just the part the module filled in; who asked and when are added by the host.
    static_cast<pluginsdk::ToastRequest&>(shown) = toast;
    shown.module = moduleName_;
    shown.shownAt = services_->game.Clock();
    services_->game.ShowToast(shown);
    // Moved from last, since the game has to see the toast before its strings are given away.
    services_->record.AddToast(std::move(shown));
}

std::string ModuleSession::GetFNameByIndex(int index)
{
    // Bypasses AskMatch, so looking up a name does not raise gameObjectQueries.
    return services_ ? services_->match.NameAt(index) : std::string();
}

pluginsdk::ObjectAddress ModuleSession::LocalPlayerController()
{
    return AskMatch([](const Match& match) { return match.LocalPlayerController(); });
}

pluginsdk::ObjectAddress ModuleSession::CurrentGameState()
{
    return AskMatch([](const Match& match) { return match.CurrentGameState(); });
}

void ModuleSession::RegisterCvar(const std::string& name, const pluginsdk::CVarSettings& settings)
{
    if (services_) services_->console.RegisterVariable(owner_, moduleName_, name, settings);
}

bool ModuleSession::HasCvar(const std::string& name)
{
    // After Detach the answer is the same as for a variable that does not exist.
    return services_ && services_->console.HasVariable(name);
}

void ModuleSession::RegisterNotifier(const std::string& name, pluginsdk::CommandHandler handler,
                                     const std::string& description, std::uint8_t /*permissions*/)
{
    if (services_) services_->console.RegisterCommand(owner_, moduleName_, name, std::move(handler), description);
}

void ModuleSession::ExecuteCommand(const std::string& line, bool log)
{
    if (!services_) return;
    // Recorded before it runs, so that the entries the command causes follow it. With log false
    // the line is still recorded, only marked in its text; the subject stays the plain line.
    services_->record.Add(RecordKind::ConsoleCommand, moduleName_, line + (log ? "" : " (unlogged)"), line);
    services_->console.Execute(line);
}

std::shared_ptr<const pluginsdk::CVarValue> ModuleSession::CvarValue(const std::string& name)
{
    return services_ ? services_->console.ValueSlot(name) : nullptr;
}

void ModuleSession::SetCvarValue(const std::string& name, const std::string& value)
{
    if (services_) services_->console.SetValue(name, value, moduleName_);
}

void ModuleSession::AddOnValueChanged(const std::string& name, pluginsdk::ValueChangedHandler handler)
{
    if (!services_) return;
    services_->record.Add(RecordKind::VariableCallback, moduleName_, name, name);
    // The callback hands the module a variable handle of its own session.
    std::weak_ptr<ModuleSession> session = weak_from_this();
    // The console stores this callback, so it holds the session weakly: a shared_ptr here would
    // keep the session alive for as long as the callback is registered. Once the session is gone
    // the handler is not called; while it runs, alive holds the session.
    services_->console.AddValueCallback(owner_, name, [session, name, handler = std::move(handler)](const std::string& oldValue) {
        if (auto alive = session.lock()) handler(oldValue, CVarWrapper(alive, name));
    });
}

}  // namespace host
