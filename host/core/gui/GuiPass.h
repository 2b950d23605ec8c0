#pragma once
// The host's Dear ImGui pass, shared by the interactive and the headless
// front ends: the settings window with one tab per module page, the modules'
// own windows, the toasts, and optionally the sandbox's panel
// (SandboxPanel.h). The host owns the context; modules draw on it after
// AttachUiContext.
//
// The pass draws its frames in the host's game loop: it attaches itself when
// it is made and detaches when it goes, so frames come at the display rate
// on the game clock whoever drives the loop. It keeps what the screen shows:
// the toasts in their display time, and the panel's last transcript lines;
// both are bounded, and neither is read back from the host's record.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <imgui.h>

#include "Host.h"

namespace host {

class SandboxPanel;

inline constexpr char kSettingsWindowName[] = "Settings";
inline constexpr float kToastSpacing = 8.0f;
// The settings window's width when it first opens: wide enough for the
// longest line of the pages at the default font, so that it need not grow
// on the frame after it opens; it grows to fit a wider line (see
// DrawSettingsWindow).
inline constexpr float kSettingsWindowWidth = 960.0f;
// At most this many toasts are kept for the screen (the oldest goes first),
// more than its height shows.
inline constexpr std::size_t kMaxScreenToasts = 16;
// The panel's transcript keeps this many last lines.
inline constexpr std::size_t kPanelTranscriptLines = 200;

class GuiPass : public FrameSource {
public:
    // Creates the host's context with a built font atlas and the display
    // size, and attaches itself to the host's game loop, its toasts and its
    // record until it goes; one runs at a time (PlayerInput starts it). The
    // host must outlive it.
    GuiPass(Host& host, ImVec2 displaySize = ImVec2(1280.0f, 720.0f));
    virtual ~GuiPass();
    GuiPass(const GuiPass&) = delete;
    GuiPass& operator=(const GuiPass&) = delete;

    ImGuiContext* Context() const { return context_; }
    Host& GetHost() const { return host_; }
    ImGuiIO& IO();

    // FrameSource: one frame of the loop's, of its frame length. The front
    // end renders the draw data after it (ImGui::GetDrawData() with
    // Context() current).
    void DrawFrame(double frameSeconds) override;

    // Called before each frame starts, for the renderer back end.
    std::function<void()> platformNewFrame;

    // The sandbox's own panel: goals, players, the match end, the console
    // line and the transcript. Off by default.
    bool showControlPanel = false;

    // The player's input as the GUI takes it (PlayerInput.h routes it). A
    // button or key pressed and released between two frames is still seen
    // down for one frame, as a quick click or key is on the screen.
    void MovePointer(ImVec2 position);
    ImVec2 Pointer();
    void SetMouseButton(int button, bool down);
    void AddWheel(float steps);
    void SetKey(ImGuiKey key, bool down);
    void SetModifiers(bool ctrl, bool shift, bool alt);
    void AddText(const std::string& utf8);
    // Whether a text field has the keyboard, as of the last frame.
    bool WantsText() const;

    // Whether position lies on a GUI window that takes the mouse, as the
    // windows stood on the last frame, or an item of the GUI is held: the
    // mouse there is the GUI's, and elsewhere the game's.
    bool MouseIsOnGui(ImVec2 position) const;

    // Where the current settings page began on the last frame, in screen
    // coordinates (tests lay out clicks from it).
    ImVec2 PageOrigin() const { return pageOrigin_; }

    // What the screen shows now: the live toasts, oldest first, and the
    // panel's transcript lines.
    const std::deque<ToastRecord>& ScreenToasts() const { return toasts_; }
    const std::deque<std::string>& PanelTranscript() const { return transcript_; }

    SandboxPanel& Panel() { return *panel_; }
    const SandboxPanel& Panel() const { return *panel_; }

private:
    void DrawSettingsWindow();
    void DrawModuleWindows();
    void DrawToasts();
    void ShowToast(const ToastRecord& toast);
    void Transcribe(const RecordEntry& entry);
    // Releases held back until a frame has seen the press.
    void ReleaseWhatWasSeen();
    // Calls into a module's drawing; a throw is reported and whatever the
    // module left open is closed, so that the frame goes on. False if it threw.
    template <typename Draw>
    bool CallModuleDrawing(const LoadedModule& module, const char* place, Draw&& draw);

    Host& host_;
    ImGuiContext* context_ = nullptr;
    ImVec2 pageOrigin_;
    float settingsContentWidth_ = 0.0f;
    std::deque<ToastRecord> toasts_;
    std::deque<std::string> transcript_;
    // The record's listener before this pass, told of every entry still.
    std::function<void(const RecordEntry&)> earlierListener_;
    std::unique_ptr<SandboxPanel> panel_;
    // Per mouse button and key: pressed since the last frame, and released
    // before a frame saw it.
    bool buttonFresh_[sizeof(ImGuiIO::MouseDown) / sizeof(ImGuiIO::MouseDown[0])] = {};
    bool buttonReleaseDue_[sizeof(ImGuiIO::MouseDown) / sizeof(ImGuiIO::MouseDown[0])] = {};
    bool keyFresh_[512] = {};
    bool keyReleaseDue_[512] = {};
};

}  // namespace host
