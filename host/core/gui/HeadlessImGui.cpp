#include "HeadlessImGui.h"

#include <cstdint>

namespace host {

ImGuiContext* CreateHeadlessContext(ImVec2 displaySize)
{
    ImGuiContext* context = ImGui::CreateContext();
    ImGui::SetCurrentContext(context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no window layout left behind
    io.DisplaySize = displaySize;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    for (int key = 0; key < ImGuiKey_COUNT; ++key) io.KeyMap[key] = key;
    // A renderer replaces the font texture; frames only need the atlas built.
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(1)));
    return context;
}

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
    const int index = io.KeyMap[key] >= 0 ? io.KeyMap[key] : 0;
    io.KeysDown[index] = true;
    frame();
    io.KeysDown[index] = false;
    frame();
}

void TypeText(ImGuiIO& io, const char* text, const std::function<void()>& frame)
{
    io.AddInputCharactersUTF8(text);
    frame();
}

}  // namespace host
