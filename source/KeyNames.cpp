/*
 * Supplies the key names and the text checks a key passes before it reaches a console line. A key
 * is handled both as text and as a position in the list: FindKeyIndex turns text into a position,
 * and indexing the list turns it back. The lookup is exact, so a stored value goes through
 * StoredKeyName first. The functions keep no state and can be called in any order.
 */
#include "KeyNames.h"

namespace quellor {

std::vector<std::string> BindableKeyNames()
{
    // Other code holds positions in this list, F1 being 0 and A being 12, so reordering changes
    // which key an index means. A name that fails IsBareKeyName would be listed but never bound.
    return {
        "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
        "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
        "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
        "Escape", "Tab", "Tilde", "ScrollLock", "Pause",
        "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "zero",
        "Underscore", "Equals", "Backslash", "LeftBracket", "RightBracket", "Enter", "CapsLock", "Semicolon", "Quote",
        "LeftShift", "Comma", "Period", "Slash", "RightShift", "LeftControl", "LeftAlt", "SpaceBar", "RightAlt",
        "RightControl", "Left", "Up", "Down", "Right", "Home", "End", "Insert", "PageUp", "Delete", "PageDown",
        "NumLock", "Divide", "Multiply", "Subtract", "Add",
        "NumPadOne", "NumPadTwo", "NumPadThree", "NumPadFour", "NumPadFive", "NumPadSix", "NumPadSeven",
        "NumPadEight", "NumPadNine", "NumPadZero", "Decimal",
        "LeftMouseButton", "RightMouseButton", "ThumbMouseButton", "ThumbMouseButton2", "MouseScrollUp",
        "MouseScrollDown", "MouseX", "MouseY",
        "XboxTypeS_LeftThumbStick", "XboxTypeS_RightThumbStick", "XboxTypeS_DPad_Up", "XboxTypeS_DPad_Left",
        "XboxTypeS_DPad_Right", "XboxTypeS_DPad_Down", "XboxTypeS_Back", "XboxTypeS_Start", "XboxTypeS_Y",
        "XboxTypeS_X", "XboxTypeS_B", "XboxTypeS_A", "XboxTypeS_LeftShoulder", "XboxTypeS_RightShoulder",
        "XboxTypeS_LeftTrigger", "XboxTypeS_RightTrigger", "XboxTypeS_LeftTriggerAxis", "XboxTypeS_RightTriggerAxis",
        "XboxTypeS_LeftX", "XboxTypeS_LeftY", "XboxTypeS_RightX", "XboxTypeS_RightY",
    };
}

std::int32_t FindKeyIndex(const std::vector<std::string>& keyNames, const std::string& name)
{
    for (std::size_t i = 0; i < keyNames.size(); ++i) {
        if (keyNames[i] == name) return static_cast<std::int32_t>(i);
    }
    // Key capture tests for a negative result to refuse a key outside the list.
    return -1;
}

bool IsBareKeyName(const std::string& text)
{
    if (text.empty()) return false;
    for (const unsigned char c : text) {
        // Explicit ranges keep the answer independent of the locale, and bytes above 127 fail. "0"
        // passes, so BindToggleKey excludes that value itself.
        const bool letterOrDigit = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!letterOrDigit && c != '_') return false;
    }
    return true;
}

namespace {

// The bytes the host's console separates words by: those std::isspace
// accepts in the "C" locale. Spelled out rather than asked of std::isspace,
// whose answer follows this module's locale, not the console's.
bool IsConsoleBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::string StoredKeyName(const std::string& storedValue)
{
    std::size_t begin = 0;
    std::size_t end = storedValue.size();
    while (begin < end && IsConsoleBlank(storedValue[begin])) ++begin;
    while (end > begin && IsConsoleBlank(storedValue[end - 1])) --end;
    // For a tab, G and a space, begin is 1 and end is 2, giving "G". With blanks only, both meet
    // at the end and the result is empty.
    return storedValue.substr(begin, end - begin);
}

}  // namespace quellor
