#include "pluginsdk/CVarManagerWrapper.h"

#include <utility>

CVarManagerWrapper::CVarManagerWrapper(std::shared_ptr<pluginsdk::ConsoleServices> services)
    : services_(std::move(services))
{
}

CVarWrapper CVarManagerWrapper::registerCvar(std::string name, std::string defaultValue, std::string description,
                                             bool searchable, bool hasMin, float min, bool hasMax, float max,
                                             bool saveToConfig)
{
    if (!services_) return {};
    services_->RegisterCvar(name, {std::move(defaultValue), std::move(description), searchable, hasMin, min, hasMax,
                                   max, saveToConfig});
    return getCvar(std::move(name));
}

CVarWrapper CVarManagerWrapper::getCvar(std::string name)
{
    if (!services_ || !services_->HasCvar(name)) return {};
    return {services_, std::move(name)};
}

void CVarManagerWrapper::registerNotifier(std::string name,
                                          std::function<void(std::vector<std::string> arguments)> handler,
                                          std::string description, std::uint8_t permissions)
{
    if (services_ && handler) services_->RegisterNotifier(name, std::move(handler), description, permissions);
}

void CVarManagerWrapper::executeCommand(std::string line, bool log)
{
    if (services_) services_->ExecuteCommand(line, log);
}
