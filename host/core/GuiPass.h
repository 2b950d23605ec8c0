#pragma once
// The host's Dear ImGui pass, shared by the interactive and the headless
// front ends: the settings window with one tab per module page, the modules'
// own windows, the toasts, and optionally the sandbox's control panel. The
// host owns the context; modules draw on it after AttachUiContext.

#include <functional>
#include <string>

#include <imgui.h>

#include "Host.h"

namespace host {

inline constexpr char kSettingsWindowName[] = "Settings";
inline constexpr float kToastSpacing = 8.0f;

class GuiPass {
public:
    // Creates the host's context with a built font atlas and the display size.
    GuiPass(Host& host, ImVec2 displaySize = ImVec2(1280.0f, 720.0f));
    ~GuiPass();
    GuiPass(const GuiPass&) = delete;
    GuiPass& operator=(const GuiPass&) = delete;

    ImGuiContext* Context() const { return context_; }
    ImGuiIO& IO();

    // One frame: the front end feeds input into IO() before, and renders the
    // draw data after (ImGui::GetDrawData() with Context() current).
    void Frame(float deltaSeconds = 1.0f / 60.0f);

    // Called before each frame starts, for the platform and renderer back ends.
    std::function<void()> platformNewFrame;

    // The sandbox's own panel: goals, players, the match end, the console
    // line and the transcript. Off by default.
    bool showControlPanel = false;

    // Whether position lies on a GUI window that takes the mouse, as the
    // windows stood on the last frame, or an item of the GUI is held: the
    // mouse there is the GUI's, and elsewhere the game's.
    bool MouseIsOnGui(ImVec2 position) const;

    // Where the current settings page began on the last frame, in screen
    // coordinates (tests lay out clicks from it).
    ImVec2 PageOrigin() const { return pageOrigin_; }

private:
    void DrawSettingsWindow();
    void DrawModuleWindows();
    void DrawToasts();
    void DrawControlPanel();
    // Calls into a module's drawing; a throw is reported and whatever the
    // module left open is closed, so that the frame goes on. False if it threw.
    template <typename Draw>
    bool CallModuleDrawing(const LoadedModule& module, const char* place, Draw&& draw);

    Host& host_;
    ImGuiContext* context_ = nullptr;
    ImVec2 pageOrigin_;
    char consoleLine_[256] = {};
};

}  // namespace host
