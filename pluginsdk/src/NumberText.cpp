#include "pluginsdk/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace pluginsdk {

namespace {

// An out-of-range number is too small rather than too large when its
// exponent is negative ("1e-999").
bool TooSmall(const char* begin, const char* end)
{
    for (const char* c = begin; c != end; ++c) {
        if (*c == 'e' || *c == 'E') return c + 1 != end && c[1] == '-';
    }
    return false;
}

}  // namespace

// from_chars rather than strtod: the reading follows no locale, so a stored
// "0.5" reads the same in every one.
NumberReading ReadNumber(const std::string& text)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin != end && (*begin == ' ' || *begin == '\t')) ++begin;
    if (begin != end && *begin == '+') ++begin;
    NumberReading reading;
    const auto [next, status] = std::from_chars(begin, end, reading.value);
    if (status == std::errc::result_out_of_range) {
        reading.value = TooSmall(begin, next) ? 0.0
                        : *begin == '-'       ? -std::numeric_limits<double>::infinity()
                                              : std::numeric_limits<double>::infinity();
    } else if (status != std::errc() || next == begin || std::isnan(reading.value)) {
        reading.value = 0.0;
        return reading;
    }
    reading.wholeText = next == end;
    return reading;
}

}  // namespace pluginsdk
