#include "pluginsdk/CVarWrapper.h"

#include <limits>
#include <utility>

#include "pluginsdk/NumberText.h"

namespace {

double LeadingNumber(const std::string& text)
{
    return pluginsdk::ReadNumber(text).value;
}

}  // namespace

CVarWrapper::CVarWrapper(std::shared_ptr<pluginsdk::ConsoleServices> console, std::string name)
    : console_(std::move(console)), name_(std::move(name))
{
}

bool CVarWrapper::IsNull() const
{
    return !console_ || !console_->HasCvar(name_);
}

std::string CVarWrapper::getStringValue() const
{
    return console_ ? console_->GetCvarValue(name_) : std::string();
}

int CVarWrapper::getIntValue() const
{
    const double value = LeadingNumber(getStringValue());
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

float CVarWrapper::getFloatValue() const
{
    return static_cast<float>(LeadingNumber(getStringValue()));
}

bool CVarWrapper::getBoolValue() const
{
    return LeadingNumber(getStringValue()) != 0.0;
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
