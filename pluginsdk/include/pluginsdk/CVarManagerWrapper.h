#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pluginsdk/CVarWrapper.h"
#include "pluginsdk/HostServices.h"

// The host's console: variables, commands and command lines.
class CVarManagerWrapper {
public:
    explicit CVarManagerWrapper(std::shared_ptr<pluginsdk::ConsoleServices> services);

    CVarWrapper registerCvar(std::string name, std::string defaultValue, std::string description = "",
                             bool searchable = true, bool hasMin = false, float min = 0.0f, bool hasMax = false,
                             float max = 0.0f, bool saveToConfig = true);

    // A null handle when no such variable is registered.
    CVarWrapper getCvar(std::string name);

    void registerNotifier(std::string name, std::function<void(std::vector<std::string> arguments)> handler,
                          std::string description, std::uint8_t permissions);

    // Runs one or more commands separated by ";".
    void executeCommand(std::string line, bool log = true);

private:
    std::shared_ptr<pluginsdk::ConsoleServices> services_;
};
