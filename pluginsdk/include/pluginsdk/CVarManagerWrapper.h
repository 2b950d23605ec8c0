#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pluginsdk/CVarWrapper.h"
#include "pluginsdk/HostServices.h"

// The host's console: variables, commands and command lines. The host is
// single-threaded: every member is called on its game thread, one entry at a
// time. A handle by value; copies share the host's service.
class CVarManagerWrapper {
public:
    // Made by the host on its game thread, one per module, before onLoad.
    // Without services every call does nothing and every handle is null.
    explicit CVarManagerWrapper(std::shared_ptr<pluginsdk::ConsoleServices> services);

    // Game thread; returns getCvar(name). An existing name keeps its value; one registered in onLoad gets its stored
    // value after onLoad, as setValue sets it. A command's name, a name not plain or a too long default is refused.
    CVarWrapper registerCvar(std::string name, std::string defaultValue, std::string description = "",
                             bool searchable = true, bool hasMin = false, float min = 0.0f, bool hasMax = false,
                             float max = 0.0f, bool saveToConfig = true);

    // Game thread. A handle to the variable, whichever module registered it;
    // a null handle when no such variable is registered.
    CVarWrapper getCvar(std::string name);

    // Game thread. handler runs, on the game thread, each time a command line runs name, given its words (name
    // first); kept until unload or until name is registered again: what it captures must live that long.
    void registerNotifier(std::string name, std::function<void(std::vector<std::string> arguments)> handler,
                          std::string description, std::uint8_t permissions);

    // Game thread. Runs one or more commands separated by ";", and every handler they reach, before it returns.
    // log = false only marks the line in the host's record.
    void executeCommand(std::string line, bool log = true);

private:
    std::shared_ptr<pluginsdk::ConsoleServices> services_;
};
