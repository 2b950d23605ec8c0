#include "pluginsdk/CVarWrapper.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// Variables hold text; numbers are read from its leading number (after
// blanks and an optional sign), and text that does not start with one reads
// as 0. from_chars rather than strtod: no locale, and it is read at every
// replay start.
double LeadingNumber(const std::string& text)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin != end && (*begin == ' ' || *begin == '\t')) ++begin;
    if (begin != end && *begin == '+') ++begin;
    double value = 0.0;
    const auto [next, status] = std::from_chars(begin, end, value);
    if (status == std::errc::result_out_of_range) {
        return *begin == '-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    if (status != std::errc() || next == begin || std::isnan(value)) return 0.0;
    return value;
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
