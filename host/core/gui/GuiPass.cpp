#include "GuiPass.h"

#include "HostRooms.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include <imgui_internal.h>

#include "GuiRecovery.h"
#include "HeadlessImGui.h"
#include "SandboxPanel.h"

namespace host {

namespace {

std::uintptr_t AsUiContext(ImGuiContext* context)
{
    return reinterpret_cast<std::uintptr_t>(context);
}

// The mouse buttons and keys the library tracks.
constexpr int kButtons = sizeof(ImGuiIO::MouseDown) / sizeof(ImGuiIO::MouseDown[0]);
constexpr int kKeys = 512;

}  // namespace

GuiPass::GuiPass(Host& host, ImVec2 displaySize) : host_(host), panel_(std::make_unique<SandboxPanel>(host))
{
    // One pass draws the loop's frames: a second would take them over, and
    // each would let go of them for both when it goes.
    if (RoomsOf(host_).loop.AttachedFrames()) {
        std::fprintf(stderr, "a GUI pass was made while frames are drawn already\n");
        std::abort();
    }
    context_ = CreateHeadlessContext(displaySize);
    ImGui::StyleColorsDark();
    RoomsOf(host_).loop.AttachFrames(this);
    RoomsOf(host_).game.screen = [this](const ToastRecord& toast) { ShowToast(toast); };
    // The program's transcript goes on hearing of every entry.
    earlierListener_ = RoomsOf(host_).record.onEntry;
    RoomsOf(host_).record.onEntry = [this](const RecordEntry& entry) {
        if (earlierListener_) earlierListener_(entry);
        Transcribe(entry);
    };
}

// Leaves no context current: every user of the pass makes its context
// current itself, and another context may have been destroyed meanwhile.
GuiPass::~GuiPass()
{
    RoomsOf(host_).loop.AttachFrames(nullptr);
    RoomsOf(host_).game.screen = nullptr;
    RoomsOf(host_).record.onEntry = earlierListener_;
    ImGui::DestroyContext(context_);
    ImGui::SetCurrentContext(nullptr);
}

ImGuiIO& GuiPass::IO()
{
    ImGui::SetCurrentContext(context_);
    return ImGui::GetIO();
}

void GuiPass::DrawFrame(double frameSeconds)
{
    ImGui::SetCurrentContext(context_);
    if (platformNewFrame) platformNewFrame();
    ImGuiIO& io = ImGui::GetIO();
    io.DeltaTime = frameSeconds > 0.0 ? static_cast<float>(frameSeconds) : 1.0f / 60.0f;
    // Over the game the cursor shows only while an overlay is open.
    io.MouseDrawCursor = host_.OverlayActive();
    ImGui::NewFrame();
    if (host_.SettingsMenuOpen()) DrawSettingsWindow();
    DrawModuleWindows();
    DrawToasts();
    if (showControlPanel) panel_->Draw(*this);
    ImGui::Render();
    ReleaseWhatWasSeen();
    // The frame is over: a button clicked in it may now let game time pass.
    panel_->RunClickedButton();
}

void GuiPass::MovePointer(ImVec2 position)
{
    IO().MousePos = position;
}

ImVec2 GuiPass::Pointer()
{
    return IO().MousePos;
}

namespace {

// A button or key pressed and released before a frame has shown the press
// still shows down for that frame: the release is held back until after it.
void SetHeldInput(bool& held, bool& fresh, bool& releaseDue, bool down)
{
    if (down) {
        held = true;
        fresh = true;
        releaseDue = false;
    } else if (fresh) {
        releaseDue = true;
    } else {
        held = false;
    }
}

}  // namespace

void GuiPass::SetMouseButton(int button, bool down)
{
    if (button < 0 || button >= kButtons) return;
    SetHeldInput(IO().MouseDown[button], buttonFresh_[button], buttonReleaseDue_[button], down);
}

void GuiPass::AddWheel(float steps)
{
    IO().MouseWheel += steps;
}

void GuiPass::SetKey(ImGuiKey key, bool down)
{
    ImGuiIO& io = IO();
    const int index = io.KeyMap[key];
    if (index < 0 || index >= kKeys) return;
    SetHeldInput(io.KeysDown[index], keyFresh_[index], keyReleaseDue_[index], down);
}

void GuiPass::SetModifiers(bool ctrl, bool shift, bool alt)
{
    ImGuiIO& io = IO();
    io.KeyCtrl = ctrl;
    io.KeyShift = shift;
    io.KeyAlt = alt;
}

void GuiPass::AddText(const std::string& utf8)
{
    AddTypedText(IO(), utf8);
}

bool GuiPass::WantsText() const
{
    return context_->IO.WantTextInput;
}

void GuiPass::ReleaseWhatWasSeen()
{
    ImGuiIO& io = ImGui::GetIO();
    for (int button = 0; button < kButtons; ++button) {
        if (buttonReleaseDue_[button]) io.MouseDown[button] = false;
        buttonFresh_[button] = buttonReleaseDue_[button] = false;
    }
    for (int key = 0; key < kKeys; ++key) {
        if (keyReleaseDue_[key]) io.KeysDown[key] = false;
        keyFresh_[key] = keyReleaseDue_[key] = false;
    }
}

void GuiPass::DrawSettingsWindow()
{
    ImGui::SetNextWindowPos(ImVec2(40.0f, 40.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(kSettingsWindowWidth, 420.0f), ImGuiCond_FirstUseEver);
    // At least as wide as the widest line of the page on the last frame, so
    // that no line is cut at the right edge; the player may widen it more.
    const ImGuiStyle& style = ImGui::GetStyle();
    ImGui::SetNextWindowSizeConstraints(ImVec2(settingsContentWidth_ + 2.0f * style.WindowPadding.x, 0.0f),
                                        ImVec2(FLT_MAX, FLT_MAX));
    bool open = true;
    if (ImGui::Begin(kSettingsWindowName, &open, ImGuiWindowFlags_NoCollapse)) {
        settingsContentWidth_ = ImGui::GetCurrentWindow()->ContentSize.x;
        if (ImGui::BeginTabBar("##pages")) {
            for (const auto& module : RoomsOf(host_).modules.All()) {
                BakkesMod::Plugin::PluginSettingsWindow* page = module->settingsWindow;
                if (!page) continue;
                std::string name;
                if (!CallModuleDrawing(*module, "SettingsPageName", [&] { name = page->SettingsPageName(); }))
                    continue;
                ImGui::PushID(module.get());
                if (ImGui::BeginTabItem(name.c_str())) {
                    pageOrigin_ = ImGui::GetCursorScreenPos();
                    CallModuleDrawing(*module, "RenderSettings", [&] {
                        page->AttachUiContext(AsUiContext(context_));
                        page->RenderSettings();
                    });
                    ImGui::EndTabItem();
                }
                ImGui::PopID();
            }
            ImGui::EndTabBar();
        }
    }
    ImGui::End();
    if (!open) host_.SetMenuOpen(kSettingsMenu, false);
}

void GuiPass::DrawModuleWindows()
{
    for (const auto& module : RoomsOf(host_).modules.All()) {
        if (!module->windowOpen || !module->pluginWindow) continue;
        BakkesMod::Plugin::PluginWindow& window = *module->pluginWindow;
        CallModuleDrawing(*module, "DrawWindow", [&] {
            window.AttachUiContext(AsUiContext(context_));
            window.DrawWindow();
        });
    }
}

bool GuiPass::MouseIsOnGui(ImVec2 position) const
{
    const ImGuiContext& g = *context_;
    if (g.ActiveId != 0) return true;
    for (const ImGuiWindow* window : g.Windows) {
        if (!window->WasActive || window->Hidden || (window->Flags & ImGuiWindowFlags_NoMouseInputs)) continue;
        if (window->OuterRectClipped.Contains(position)) return true;
    }
    return false;
}

template <typename Draw>
bool GuiPass::CallModuleDrawing(const LoadedModule& module, const char* place, Draw&& draw)
{
    const GuiStackDepth depth = CurrentGuiStackDepth();
    const bool drew = RoomsOf(host_).faults.Guard(module.id, place, "", std::forward<Draw>(draw));
    // The module may have made another context current, or thrown halfway
    // through a window of its own.
    ImGui::SetCurrentContext(context_);
    if (!drew) RestoreGuiStackDepth(depth);
    return drew;
}

void GuiPass::ShowToast(const ToastRecord& toast)
{
    if (toasts_.size() >= kMaxScreenToasts) toasts_.pop_front();
    toasts_.push_back(toast);
}

void GuiPass::Transcribe(const RecordEntry& entry)
{
    if (transcript_.size() >= kPanelTranscriptLines) transcript_.pop_front();
    transcript_.push_back(FormatEntry(entry));
}

void GuiPass::DrawToasts()
{
    // A toast leaves once its display time on the game clock has passed.
    const double now = RoomsOf(host_).game.Clock();
    toasts_.erase(std::remove_if(toasts_.begin(), toasts_.end(),
                                 [now](const ToastRecord& toast) { return now >= toast.shownAt + toast.duration; }),
                  toasts_.end());
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    float y = kToastSpacing;
    int shown = 0;
    for (const ToastRecord& toast : toasts_) {
        ImGui::SetNextWindowPos(ImVec2(display.x - toast.width - kToastSpacing, y));
        ImGui::SetNextWindowSize(ImVec2(toast.width, toast.height));
        char name[32];
        std::snprintf(name, sizeof name, "##toast%d", shown++);
        ImGui::Begin(name, nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoSavedSettings |
                         ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);
        if (auto picture = RoomsOf(host_).images.ToastTexture(toast.texture)) {
            // The texture as an icon: as tall as the toast allows, at most a
            // third of its width, in the picture's own proportions.
            const float aspect = static_cast<float>(picture->width) / static_cast<float>(picture->height);
            const float tallest = toast.height - 2.0f * ImGui::GetStyle().WindowPadding.y;
            const float width = std::min(tallest * aspect, toast.width / 3.0f);
            ImGui::Image(RoomsOf(host_).images.TextureFor(picture), ImVec2(width, width / aspect));
            ImGui::SameLine();
        }
        ImGui::BeginGroup();
        ImGui::TextUnformatted(toast.title.c_str());
        ImGui::TextWrapped("%s", toast.text.c_str());
        ImGui::EndGroup();
        ImGui::End();
        y += toast.height + kToastSpacing;
    }
}

}  // namespace host
