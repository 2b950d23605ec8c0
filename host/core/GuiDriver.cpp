/*
 * Plays a user at the GUI: it writes input into the pass's IO, runs frames so that ImGui takes it
 * in, and computes where the controls of a settings page lie. The positions come from the page
 * origin of the last frame and the current style, so a frame that drew the page has to come first.
 * They repeat the page's layout by arithmetic, so a row added or moved there must be followed
 * here.
 */
#include "GuiDriver.h"

#include <imgui_internal.h>

#include "HeadlessImGui.h"

namespace host {

GuiDriver::GuiDriver(Host& host, ImVec2 displaySize) : pass_(host, displaySize) {}

void GuiDriver::Frame()
{
    // A fixed step keeps ImGui's timing independent of how long a frame really takes.
    pass_.Frame(1.0f / 60.0f);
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
    // The qualifier is needed: inside the class the plain name finds this method, not the free
    // function.
    host::TypeText(pass_.IO(), text, [this] { Frame(); });
}

void GuiDriver::PressKey(ImGuiKey key)
{
    PressKeyOnce(pass_.IO(), key, [this] { Frame(); });
}

ImGuiWindow* GuiDriver::Window(const char* name) const
{
    // ImGui looks windows up in the current context, and another may be current. The result is
    // null until a window of that name has been created.
    ImGui::SetCurrentContext(pass_.Context());
    return ImGui::FindWindowByName(name);
}

ImVec2 GuiDriver::CheckboxCenter(int row) const
{
    ImGui::SetCurrentContext(pass_.Context());
    const float frame = ImGui::GetFrameHeight();
    const ImVec2 origin = pass_.PageOrigin();
    // Rows are one frame height plus the spacing apart: with 19 and 4, the middle of row 2 is 2 *
    // 23 + 9.5 = 55.5 below the origin.
    return ImVec2(origin.x + frame * 0.5f, origin.y + row * (frame + ImGui::GetStyle().ItemSpacing.y) + frame * 0.5f);
}

float GuiDriver::KeyComboRowY() const
{
    ImGui::SetCurrentContext(pass_.Context());
    const ImGuiStyle& style = ImGui::GetStyle();
    // Two framed rows and one line of text lie above the combo: with frames of 19, text of 13 and
    // spacing of 4 it starts 46 + 17 = 63 below the origin.
    return pass_.PageOrigin().y + 2.0f * (ImGui::GetFrameHeight() + style.ItemSpacing.y) +
           ImGui::GetTextLineHeight() + style.ItemSpacing.y;
}

float GuiDriver::ComboWidth() const
{
    // The settings window must have been drawn before, since the lookup result is dereferenced.
    return Window(kSettingsWindowName)->ItemWidthDefault;
}

float GuiDriver::ButtonWidth(const char* label) const
{
    ImGui::SetCurrentContext(pass_.Context());
    return ImGui::CalcTextSize(label).x + 2.0f * ImGui::GetStyle().FramePadding.x;
}

ImVec2 GuiDriver::KeyCombo() const
{
    ImGui::SetCurrentContext(pass_.Context());
    return ImVec2(pass_.PageOrigin().x + ComboWidth() * 0.5f, KeyComboRowY() + ImGui::GetFrameHeight() * 0.5f);
}

ImVec2 GuiDriver::SetKeybindButton() const
{
    ImGui::SetCurrentContext(pass_.Context());
    const float left = pass_.PageOrigin().x + ComboWidth() + ImGui::GetStyle().ItemSpacing.x;
    return ImVec2(left + ButtonWidth("Set Keybind") * 0.5f, KeyComboRowY() + ImGui::GetFrameHeight() * 0.5f);
}

ImVec2 GuiDriver::UnbindButton() const
{
    ImGui::SetCurrentContext(pass_.Context());
    // Two gaps: one between the combo and the first button, one between the buttons.
    const float left = pass_.PageOrigin().x + ComboWidth() + ButtonWidth("Set Keybind") +
                       2.0f * ImGui::GetStyle().ItemSpacing.x;
    return ImVec2(left + ButtonWidth("Unbind") * 0.5f, KeyComboRowY() + ImGui::GetFrameHeight() * 0.5f);
}

}  // namespace host
