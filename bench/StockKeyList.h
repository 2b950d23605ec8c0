#pragma once
// The baselines for the searchable key list, built the stock way from the
// library's own parts: BeginCombo(), a text field with an ImGuiTextFilter
// inside the popup, and an ImGuiListClipper over the matching names. The
// popup has room for the same twenty rows under its field as the searchable
// list shows, so that both show the same rows.
//
// The best stock list keeps its matches and filters the names again only
// when the filter's text changes (an edit, or the clearing as the list
// appears), as the searchable list does; the stock list as it is most often
// written filters every name on every frame, a second reference. Shared by
// the stock page module and the benchmark's list on its own; game thread,
// inside a window.

#include <imgui.h>

#include <cfloat>
#include <string>
#include <vector>

enum class StockFiltering { WhenTextChanges, EveryFrame };

// What a stock list keeps from frame to frame, for one list of names.
struct StockKeyListState {
    ImGuiTextFilter filter;
    std::vector<int> matches;  // positions in the names, in order
    bool matched = false;      // whether matches holds the filter's matches yet
};

inline void StockKeyList(const char* label, int* current, const std::vector<std::string>& names,
                         StockKeyListState& state, StockFiltering filtering)
{
    const char* preview = *current >= 0 ? names[static_cast<std::size_t>(*current)].c_str() : "Key List";
    const ImGuiStyle& style = ImGui::GetStyle();
    const float twentyRows = (ImGui::GetFontSize() + style.ItemSpacing.y) * 20 - style.ItemSpacing.y + style.WindowPadding.y * 2;
    ImGui::SetNextWindowSizeConstraints(ImVec2(0.0f, 0.0f), ImVec2(FLT_MAX, twentyRows + ImGui::GetFrameHeightWithSpacing()));
    if (!ImGui::BeginCombo(label, preview)) return;
    if (ImGui::IsWindowAppearing()) {
        if (state.filter.IsActive()) {
            state.filter.Clear();
            state.matched = false;
        }
        ImGui::SetKeyboardFocusHere();
    }
    if (state.filter.Draw("##filter") || filtering == StockFiltering::EveryFrame) state.matched = false;
    if (!state.matched) {
        state.matches.clear();
        for (int i = 0; i < static_cast<int>(names.size()); ++i)
            if (state.filter.PassFilter(names[static_cast<std::size_t>(i)].c_str())) state.matches.push_back(i);
        state.matched = true;
    }
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(state.matches.size()), ImGui::GetTextLineHeightWithSpacing());
    while (clipper.Step()) {
        for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
            const int i = state.matches[static_cast<std::size_t>(row)];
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
