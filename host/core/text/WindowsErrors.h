#pragma once
// The system's own text for a Windows error code, as UTF-8, for the host's
// Windows seams (modules, files, the process). Windows only.

#include <windows.h>

#include <string>
#include <string_view>

namespace host {

// The text FormatMessageW gives for code (what GetLastError returned), made
// to sit inside a sentence of the host's: its closing line break and full
// stop removed, and each of its inserts ("%1", the system's placeholder for
// the name it is about) filled with subject. The number where the system
// has no text.
inline std::string WindowsErrorText(DWORD code, std::string_view subject = "the file")
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message;
    if (length > 0) {
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
        message.resize(static_cast<std::size_t>(bytes));
        WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), message.data(), bytes, nullptr, nullptr);
    }
    if (text) LocalFree(text);
    std::string result;
    for (std::size_t i = 0; i < message.size(); ++i) {
        if (message[i] == '%' && i + 1 < message.size() && message[i + 1] >= '1' && message[i + 1] <= '9') {
            result += subject;
            ++i;
        } else {
            result += message[i];
        }
    }
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r' || result.back() == ' ' || result.back() == '.'))
        result.pop_back();
    return result.empty() ? "error " + std::to_string(code) : result;
}

}  // namespace host
