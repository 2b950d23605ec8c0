#pragma once
// The baseline for the searchable key list, built from the library's own
// combo: BeginCombo() with a stock text filter (ImGuiTextFilter) at the top
// of its popup, and every name that passes it as a Selectable, in order. The
// popup has room for the same twenty rows under its field as the searchable
// list shows, so that both show the same rows. Shared by the stock page
// module and the benchmark's list on its own; game thread, inside a window.

#include <imgui.h>

#include <cfloat>
#include <string>
#include <vector>

// The filter's text, which the stock filter keeps with its caller.
struct StockKeyListState {
    ImGuiTextFilter filter;
};

inline void StockKeyList(const char* label, int* current, const std::vector<std::string>& names, StockKeyListState& state)
{
    const char* preview = *current >= 0 ? names[static_cast<std::size_t>(*current)].c_str() : "Key List";
    const ImGuiStyle& style = ImGui::GetStyle();
    const float twentyRows = (ImGui::GetFontSize() + style.ItemSpacing.y) * 20 - style.ItemSpacing.y + style.WindowPadding.y * 2;
    ImGui::SetNextWindowSizeConstraints(ImVec2(0.0f, 0.0f), ImVec2(FLT_MAX, twentyRows + ImGui::GetFrameHeightWithSpacing()));
    if (!ImGui::BeginCombo(label, preview)) return;
    if (ImGui::IsWindowAppearing()) {
        state.filter.Clear();
        ImGui::SetKeyboardFocusHere();
    }
    state.filter.Draw("##filter");
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
        if (!state.filter.PassFilter(names[static_cast<std::size_t>(i)].c_str())) continue;
        ImGui::PushID(i);
        if (ImGui::Selectable(names[static_cast<std::size_t>(i)].c_str(), i == *current)) *current = i;
        if (i == *current) ImGui::SetItemDefaultFocus();
        ImGui::PopID();
    }
    ImGui::EndCombo();
}
