#pragma once

#include <functional>
#include <memory>
#include <string>

#include "pluginsdk/HostServices.h"

// A handle to one console variable. Copies name the same variable. A handle
// made without a registry is null: it reads as "" and false and ignores writes.
class CVarWrapper {
public:
    CVarWrapper() = default;
    CVarWrapper(std::shared_ptr<pluginsdk::ConsoleServices> console, std::string name);

    bool IsNull() const;
    std::string getCVarName() const { return name_; }

    std::string getStringValue() const;
    int getIntValue() const;
    float getFloatValue() const;
    bool getBoolValue() const;

    void setValue(std::string value);
    void setValue(int value);

    void addOnValueChanged(std::function<void(std::string oldValue, CVarWrapper variable)> handler);

private:
    std::shared_ptr<pluginsdk::ConsoleServices> console_;
    std::string name_;
};
