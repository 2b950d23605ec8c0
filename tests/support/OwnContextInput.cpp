/*
 * Feeds mouse, key and text input to a Dear ImGui context by changing its IO state and calling
 * frame after each change, so every state is seen by a frame.
 */
#include "OwnContextInput.h"

#include "HeadlessImGui.h"

namespace testsupport {

void ClickAt(ImGuiIO& io, ImVec2 position, const std::function<void()>& frame)
{
    io.MousePos = position;
    frame();
    io.MouseDown[0] = true;
    frame();
    io.MouseDown[0] = false;
    frame();
}

void PressKeyOnce(ImGuiIO& io, ImGuiKey key, const std::function<void()>& frame)
{
    // A negative entry falls back to slot 0.
    const int index = io.KeyMap[key] >= 0 ? io.KeyMap[key] : 0;
    io.KeysDown[index] = true;
    frame();
    io.KeysDown[index] = false;
    frame();
}

void TypeText(ImGuiIO& io, const char* text, const std::function<void()>& frame)
{
    host::AddTypedText(io, text);
    frame();
}

}  // namespace testsupport
