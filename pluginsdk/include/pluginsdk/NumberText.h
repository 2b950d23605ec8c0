#pragma once
// How a variable's text reads as a number, the one rule for the host and
// for CVarWrapper's getters: the leading number (after blanks and an
// optional sign); text that does not start with one reads as 0.

#include <string>

namespace pluginsdk {

struct NumberReading {
    double value = 0.0;
    bool wholeText = false;  // the text is that number and nothing else
};

// Any thread; pure.
NumberReading ReadNumber(const std::string& text);

}  // namespace pluginsdk
