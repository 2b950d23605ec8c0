#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quellor {

// The 128 keys the toggle command can be bound to, in the order the key list shows them.
std::vector<std::string> BindableKeyNames();

// Position of the first entry equal to name (byte for byte), or -1.
std::int32_t FindKeyIndex(const std::vector<std::string>& keyNames, const std::string& name);

// Whether text is a bare key name (letters, digits and underscores only), the
// only kind of text the plugin ever puts into a console line.
bool IsBareKeyName(const std::string& text);

// The key a stored "skipKeybind" value names: the value without the blanks
// that typing it into the console may have left around it, blanks being what
// the console itself takes for one (space, tab, line feed, carriage return,
// vertical tab, form feed). Every reader of the stored value goes through here.
std::string StoredKeyName(const std::string& storedValue);

}  // namespace quellor
