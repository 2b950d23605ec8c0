/*
 * Computes screen positions of the page's widgets by repeating the layout arithmetic of Dear ImGui
 * from the page's origin, the style and the font. Vertical positions stack rows downwards and
 * horizontal ones add widths along the key row. ImGui's calls read a global current context, so
 * the helpers select the pass's own before measuring.
 */
#include "QuellorPage.h"

#include <imgui_internal.h>

namespace demo {

ImVec2 QuellorPage::CheckboxCenter(int row) const
{
    ImGui::SetCurrentContext(pass_.Context());
    const float frame = ImGui::GetFrameHeight();
    const ImVec2 origin = pass_.PageOrigin();
    return ImVec2(origin.x + frame * 0.5f, origin.y + row * (frame + ImGui::GetStyle().ItemSpacing.y) + frame * 0.5f);
}

// Top of the key row: two checkbox rows and one text line down. With a frame height of 19, a
// spacing of 4 and a text height of 13 that is 2 * 23 + 17 = 63 below the origin.
float QuellorPage::KeyComboRowY() const
{
    ImGui::SetCurrentContext(pass_.Context());
    const ImGuiStyle& style = ImGui::GetStyle();
    return pass_.PageOrigin().y + 2.0f * (ImGui::GetFrameHeight() + style.ItemSpacing.y) +
           ImGui::GetTextLineHeight() + style.ItemSpacing.y;
}

float QuellorPage::ComboWidth() const
{
    ImGui::SetCurrentContext(pass_.Context());
    // The window is looked up by name and must already exist, as the result is dereferenced at
    // once.
    return ImGui::FindWindowByName(host::kSettingsWindowName)->ItemWidthDefault;
}

float QuellorPage::ButtonWidth(const char* label) const
{
    ImGui::SetCurrentContext(pass_.Context());
    return ImGui::CalcTextSize(label).x + 2.0f * ImGui::GetStyle().FramePadding.x;
}

ImVec2 QuellorPage::KeyCombo() const
{
    const float width = ComboWidth();
    return ImVec2(pass_.PageOrigin().x + width * 0.5f, KeyComboRowY() + ImGui::GetFrameHeight() * 0.5f);
}

ImVec2 QuellorPage::SetKeybindButton() const
{
    const float left = pass_.PageOrigin().x + ComboWidth() + ImGui::GetStyle().ItemSpacing.x;
    return ImVec2(left + ButtonWidth("Set Keybind") * 0.5f, KeyComboRowY() + ImGui::GetFrameHeight() * 0.5f);
}

ImVec2 QuellorPage::UnbindButton() const
{
    const float left = pass_.PageOrigin().x + ComboWidth() + ButtonWidth("Set Keybind") +
                       2.0f * ImGui::GetStyle().ItemSpacing.x;
    return ImVec2(left + ButtonWidth("Unbind") * 0.5f, KeyComboRowY() + ImGui::GetFrameHeight() * 0.5f);
}

}  // namespace demo
