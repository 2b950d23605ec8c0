/*
 * Turns simulated mouse and keyboard actions into changes of the pass's ImGuiIO, with frames drawn
 * through the host's loop so that the GUI sees them.
 */
#include "GuiDriver.h"

#include <imgui_internal.h>

#include "HeadlessImGui.h"

namespace host {

GuiDriver::GuiDriver(Host& host, ImVec2 displaySize) : host_(host), pass_(host, displaySize) {}

// Through the host's loop, which draws the pass attached to it: this one.
void GuiDriver::Frame()
{
    host_.loop.Frames(1);
}

void GuiDriver::Frames(int count)
{
    for (int i = 0; i < count; ++i) Frame();
}

void GuiDriver::MoveMouse(ImVec2 position)
{
    pass_.IO().MousePos = position;
    Frame();
}

void GuiDriver::Click(ImVec2 position)
{
    ClickAt(pass_.IO(), position, [this] { Frame(); });
}

void GuiDriver::TypeText(const char* text)
{
    // The qualifier is needed: inside the class, the plain name would find this method instead of
    // the free function.
    host::TypeText(pass_.IO(), text, [this] { Frame(); });
}

void GuiDriver::PressKey(ImGuiKey key)
{
    PressKeyOnce(pass_.IO(), key, [this] { Frame(); });
}

ImGuiWindow* GuiDriver::Window(const char* name) const
{
    // ImGui looks windows up in the current context, so the pass's own is selected first.
    ImGui::SetCurrentContext(pass_.Context());
    return ImGui::FindWindowByName(name);
}

}  // namespace host
