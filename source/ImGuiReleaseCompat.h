#pragma once
// The few internal names the searchable combo uses that differ between the
// Dear ImGui releases we build against: 1.76 (the game host's) and 1.86
// (Debian's). Everything else the combo touches is the same in both.

#ifndef IMGUI_DEFINE_MATH_OPERATORS
#define IMGUI_DEFINE_MATH_OPERATORS  // ImVec2 arithmetic, needed before imgui_internal.h in both releases
#endif
#include <imgui.h>
#include <imgui_internal.h>

namespace quellor::imgui_compat {

// The context field that starts a text field's editing as if it had been
// activated for text input: NavInputId in 1.76, NavActivateInputId since 1.84.
inline ImGuiID& NavInputActivationId(ImGuiContext& g)
{
#if IMGUI_VERSION_NUM >= 18413
    return g.NavActivateInputId;
#else
    return g.NavInputId;
#endif
}

// The size a popup will have once auto-fitted, and the screen area it may use.
// Renamed during the 1.8x releases; only 1.76 and 1.86 are built against.
inline ImVec2 PopupExpectedSize(ImGuiWindow* window)
{
#if IMGUI_VERSION_NUM >= 18600
    return ImGui::CalcWindowNextAutoFitSize(window);
#else
    return ImGui::CalcWindowExpectedSize(window);
#endif
}

inline ImRect PopupAllowedExtent(ImGuiWindow* window)
{
#if IMGUI_VERSION_NUM >= 18600
    return ImGui::GetPopupAllowedExtentRect(window);
#else
    return ImGui::GetWindowAllowedExtentRect(window);
#endif
}

// Corner rounding flags: ImDrawCornerFlags_* until 1.82, ImDrawFlags_RoundCorners* since.
#if IMGUI_VERSION_NUM >= 18200
inline constexpr ImDrawFlags kRoundCornersAll = ImDrawFlags_RoundCornersAll;
inline constexpr ImDrawFlags kRoundCornersLeft = ImDrawFlags_RoundCornersLeft;
inline constexpr ImDrawFlags kRoundCornersRight = ImDrawFlags_RoundCornersRight;
#else
inline constexpr int kRoundCornersAll = ImDrawCornerFlags_All;
inline constexpr int kRoundCornersLeft = ImDrawCornerFlags_Left;
inline constexpr int kRoundCornersRight = ImDrawCornerFlags_Right;
#endif

}  // namespace quellor::imgui_compat
