#pragma once

#include <functional>
#include <memory>
#include <string>

#include "pluginsdk/HostServices.h"

// A handle to one console variable. Copies name the same variable. A handle
// made without a registry is null: it reads as "" and false and ignores writes.
// Once the variable exists the handle holds the host's value of it, kept
// current by the host, so a read is a look at that value and asks nothing;
// it may be kept for as long as the plugin likes. Call it on the host's game
// thread, like the console.
class CVarWrapper {
public:
    // Any thread. A null handle.
    CVarWrapper() = default;
    // Any thread; asks nothing. Names `name` in console, registered or not; plugins get theirs from CVarManagerWrapper.
    CVarWrapper(std::shared_ptr<pluginsdk::ConsoleServices> console, std::string name);

    // Game thread. True without a registry or while no variable has the name.
    bool IsNull() const;
    // Any thread; asks nothing. A copy of the name, the caller's.
    std::string getCVarName() const { return name_; }

    // Game thread. A copy of the current value, the caller's; "" for a null handle.
    std::string getStringValue() const;
    // Game thread. The value's leading number (NumberText.h) without its fraction, clamped to int; 0 if none.
    int getIntValue() const;
    // Game thread. The value's leading number as a float; 0 if none.
    float getFloatValue() const;
    // Game thread. Whether the value's leading number is not 0: "1" is true, "true" is false.
    bool getBoolValue() const;

    // Game thread. Stores the value and runs the variable's change handlers before returning, even if it is
    // unchanged. A value outside the variable's range, or too long, is refused and the old one kept.
    void setValue(std::string value);
    // Game thread. setValue(std::to_string(value)).
    void setValue(int value);

    // Game thread. handler runs, on the game thread, after every accepted set of the variable by anyone, given the
    // old value and a handle; kept until the module is unloaded, so what it captures must live that long.
    void addOnValueChanged(std::function<void(std::string oldValue, CVarWrapper variable)> handler);

private:
    // The host's value, looked up on the first read that finds the variable.
    const pluginsdk::CVarValue* Value() const
    {
        if (!value_ && console_) value_ = console_->CvarValue(name_);
        return value_.get();
    }

    std::shared_ptr<pluginsdk::ConsoleServices> console_;
    std::string name_;
    mutable std::shared_ptr<const pluginsdk::CVarValue> value_;
};

// Read from the value slot the host keeps current: no call into the host.
inline bool CVarWrapper::getBoolValue() const
{
    const pluginsdk::CVarValue* value = Value();
    return value && value->number != 0.0;
}
