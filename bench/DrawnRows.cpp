/*
 * Reads a combo popup's text back from its vertex buffer. DrawnRows matches quads to glyphs by
 * their texture corners, orders the characters by line and then by x, and keeps the lines that
 * equal a given name. Both functions make the given context current and restore the previous one
 * before returning.
 */
#include "DrawnRows.h"

#include <imgui_internal.h>

#include <cmath>
#include <map>
#include <set>

namespace bench {

namespace {

// The popup every combo at the top level of a window draws into.
const char* const kComboPopup = "##Combo_00";

}  // namespace

bool ListShown(ImGuiContext* context)
{
    ImGuiContext* before = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context);
    const ImGuiWindow* popup = ImGui::FindWindowByName(kComboPopup);
    // A closed popup's window can still be found by name, so Active decides.
    const bool shown = popup && popup->Active;
    ImGui::SetCurrentContext(before);
    return shown;
}

std::vector<std::string> DrawnRows(ImGuiContext* context, const std::vector<std::string>& names)
{
    ImGuiContext* before = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context);
    std::vector<std::string> rows;
    ImGuiWindow* popup = ImGui::FindWindowByName(kComboPopup);
    if (popup && popup->Active) {
        const ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
        std::map<std::pair<float, float>, const ImFontGlyph*> glyphs;
        for (const ImFontGlyph& glyph : font->Glyphs) glyphs[{glyph.U0, glyph.V0}] = &glyph;
        std::map<long, std::map<float, char>> lines;  // by line top, then by x
        const ImVector<ImDrawVert>& vertices = popup->DrawList->VtxBuffer;
        for (int i = 0; i + 2 < vertices.Size; ++i) {
            const auto found = glyphs.find({vertices[i].uv.x, vertices[i].uv.y});
            if (found == glyphs.end()) continue;
            const ImFontGlyph& glyph = *found->second;
            if (vertices[i + 2].uv.x != glyph.U1 || vertices[i + 2].uv.y != glyph.V1) continue;
            // Taking off the glyph's own offset gives tall and short letters of a line the same
            // top.
            const float top = vertices[i].pos.y - glyph.Y0;
            // Half a pixel of slack absorbs rounding: with the clip starting at 100, a top of 99.6
            // counts and 99.4 is dropped as cut off.
            if (top < popup->InnerClipRect.Min.y - 0.5f || top + ImGui::GetFontSize() > popup->InnerClipRect.Max.y + 0.5f)
                continue;
            lines[std::lround(top)][vertices[i].pos.x] = static_cast<char>(glyph.Codepoint);
        }
        const std::set<std::string> known(names.begin(), names.end());
        for (const auto& [top, glyphsAt] : lines) {
            std::string text;
            for (const auto& [x, c] : glyphsAt) text += c;
            if (known.count(text)) rows.push_back(text);
        }
    }
    ImGui::SetCurrentContext(before);
    return rows;
}

}  // namespace bench
