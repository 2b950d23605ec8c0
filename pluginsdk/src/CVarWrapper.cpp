#include "pluginsdk/CVarWrapper.h"

#include <limits>
#include <utility>


CVarWrapper::CVarWrapper(std::shared_ptr<pluginsdk::ConsoleServices> console, std::string name)
    : console_(std::move(console)), name_(std::move(name))
{
}

bool CVarWrapper::IsNull() const
{
    return Value() == nullptr;
}

std::string CVarWrapper::getStringValue() const
{
    const pluginsdk::CVarValue* value = Value();
    return value ? value->text : std::string();
}

int CVarWrapper::getIntValue() const
{
    const pluginsdk::CVarValue* value = Value();
    const double number = value ? value->number : 0.0;
    if (number >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (number <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(number);
}

float CVarWrapper::getFloatValue() const
{
    const pluginsdk::CVarValue* value = Value();
    return value ? static_cast<float>(value->number) : 0.0f;
}

void CVarWrapper::setValue(std::string value)
{
    if (console_) console_->SetCvarValue(name_, value);
}

void CVarWrapper::setValue(int value)
{
    setValue(std::to_string(value));
}

void CVarWrapper::addOnValueChanged(std::function<void(std::string oldValue, CVarWrapper variable)> handler)
{
    if (console_ && handler) console_->AddOnValueChanged(name_, std::move(handler));
}
