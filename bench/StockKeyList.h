#pragma once
// The baseline for the searchable key list, built the stock way from the
// library's own parts: BeginCombo(), a text field with an ImGuiTextFilter
// inside the popup, and an ImGuiListClipper over the matching names. The
// popup has room for the same twenty rows under its field as the searchable
// list shows, so that both show the same rows. Stock code filters every name
// on every frame. Shared by the stock page module and the benchmark's list
// on its own; game thread, inside a window.

#include <imgui.h>

#include <cfloat>
#include <string>
#include <vector>

inline void StockKeyList(const char* label, int* current, const std::vector<std::string>& names,
                         ImGuiTextFilter& filter, std::vector<int>& matches)
{
    const char* preview = *current >= 0 ? names[static_cast<std::size_t>(*current)].c_str() : "Key List";
    const ImGuiStyle& style = ImGui::GetStyle();
    const float twentyRows = (ImGui::GetFontSize() + style.ItemSpacing.y) * 20 - style.ItemSpacing.y + style.WindowPadding.y * 2;
    ImGui::SetNextWindowSizeConstraints(ImVec2(0.0f, 0.0f), ImVec2(FLT_MAX, twentyRows + ImGui::GetFrameHeightWithSpacing()));
    if (!ImGui::BeginCombo(label, preview)) return;
    if (ImGui::IsWindowAppearing()) {
        filter.Clear();
        ImGui::SetKeyboardFocusHere();
    }
    filter.Draw("##filter");
    matches.clear();
    for (int i = 0; i < static_cast<int>(names.size()); ++i)
        if (filter.PassFilter(names[static_cast<std::size_t>(i)].c_str())) matches.push_back(i);
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(matches.size()), ImGui::GetTextLineHeightWithSpacing());
    while (clipper.Step()) {
        for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
            const int i = matches[static_cast<std::size_t>(row)];
            ImGui::PushID(i);
            if (ImGui::Selectable(names[static_cast<std::size_t>(i)].c_str(), i == *current)) *current = i;
            if (i == *current) ImGui::SetItemDefaultFocus();
            ImGui::PopID();
        }
    }
    ImGui::EndCombo();
}

// The library's plain Combo() over the names: every row submitted, no filter.
inline void PlainCombo(const char* label, int* current, const std::vector<std::string>& names)
{
    ImGui::Combo(
        label, current,
        [](void* data, int index, const char** text) {
            *text = (*static_cast<const std::vector<std::string>*>(data))[static_cast<std::size_t>(index)].c_str();
            return true;
        },
        const_cast<std::vector<std::string>*>(&names), static_cast<int>(names.size()), 20);
}
