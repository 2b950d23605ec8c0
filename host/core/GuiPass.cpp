/*
 * Builds one ImGui frame: the settings window, the open module windows, the toasts and, if asked
 * for, the control panel. Code of a module runs through CallModuleDrawing, which makes the host's
 * context current again and closes what a throw left open, so that the rest of the frame can still
 * be drawn. The panel's buttons act on the game and the match directly, while its console line
 * goes through the host.
 */
#include "GuiPass.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>

#include <imgui_internal.h>

#include "GuiRecovery.h"
#include "HeadlessImGui.h"

namespace host {

namespace {

// The context crosses to the modules as a plain integer, which AttachUiContext takes.
std::uintptr_t AsUiContext(ImGuiContext* context)
{
    return reinterpret_cast<std::uintptr_t>(context);
}

}  // namespace

GuiPass::GuiPass(Host& host, ImVec2 displaySize) : host_(host)
{
    context_ = CreateHeadlessContext(displaySize);
    ImGui::StyleColorsDark();
}

// Leaves no context current: every user of the pass makes its context
// current itself, and another context may have been destroyed meanwhile.
GuiPass::~GuiPass()
{
    ImGui::DestroyContext(context_);
    ImGui::SetCurrentContext(nullptr);
}

ImGuiIO& GuiPass::IO()
{
    ImGui::SetCurrentContext(context_);
    return ImGui::GetIO();
}

void GuiPass::Frame(float deltaSeconds)
{
    ImGui::SetCurrentContext(context_);
    // Before NewFrame, which reads the input and sizes that the back ends set.
    if (platformNewFrame) platformNewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // ImGui expects time to move on between frames, so a step of zero or less becomes a sixtieth
    // of a second.
    io.DeltaTime = deltaSeconds > 0.0f ? deltaSeconds : 1.0f / 60.0f;
    // Over the game the cursor shows only while an overlay is open.
    io.MouseDrawCursor = host_.OverlayActive();
    ImGui::NewFrame();
    if (host_.SettingsMenuOpen()) DrawSettingsWindow();
    DrawModuleWindows();
    DrawToasts();
    if (showControlPanel) DrawControlPanel();
    ImGui::Render();
}

void GuiPass::DrawSettingsWindow()
{
    ImGui::SetNextWindowPos(ImVec2(40.0f, 40.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(820.0f, 420.0f), ImGuiCond_FirstUseEver);
    bool open = true;
    if (ImGui::Begin(kSettingsWindowName, &open, ImGuiWindowFlags_NoCollapse)) {
        if (ImGui::BeginTabBar("##pages")) {
            for (const auto& module : host_.modules.All()) {
                BakkesMod::Plugin::PluginSettingsWindow* page = module->settingsWindow;
                if (!page) continue;
                std::string name;
                // A module that throws here goes without a tab for this frame. The name is asked
                // for before PushID, so skipping leaves no ID to pop.
                if (!CallModuleDrawing(*module, "SettingsPageName", [&] { name = page->SettingsPageName(); }))
                    continue;
                // The module's address keeps the tabs of two modules apart even when their pages
                // have the same name.
                ImGui::PushID(module.get());
                if (ImGui::BeginTabItem(name.c_str())) {
                    // BeginTabItem is true for the selected tab, so this is where the page on show
                    // begins.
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
    // End must follow Begin even when Begin returned false; the tab calls, in contrast, are closed
    // only if they returned true.
    ImGui::End();
    // The close button clears open during Begin. Going through SetMenuOpen puts the closing in the
    // record as well.
    if (!open) host_.SetMenuOpen(kSettingsMenu, false);
}

void GuiPass::DrawModuleWindows()
{
    for (const auto& module : host_.modules.All()) {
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
    // A held item keeps the mouse even when a drag has left its window.
    if (g.ActiveId != 0) return true;
    for (const ImGuiWindow* window : g.Windows) {
        // Toast windows take no input, so they fail this test and a click on one belongs to the
        // game.
        if (!window->WasActive || window->Hidden || (window->Flags & ImGuiWindowFlags_NoMouseInputs)) continue;
        if (window->OuterRectClipped.Contains(position)) return true;
    }
    return false;
}

template <typename Draw>
bool GuiPass::CallModuleDrawing(const LoadedModule& module, const char* place, Draw&& draw)
{
    // Taken before the module runs, as the mark to unwind to if it throws.
    const GuiStackDepth depth = CurrentGuiStackDepth();
    const bool drew = host_.faults.Guard(module.id, place, "", std::forward<Draw>(draw));
    // The module may have made another context current, or thrown halfway
    // through a window of its own.
    ImGui::SetCurrentContext(context_);
    // Only after the host's context is current again, because the unwinding works on the current
    // context's stacks.
    if (!drew) RestoreGuiStackDepth(depth);
    return drew;
}

void GuiPass::DrawToasts()
{
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    float y = kToastSpacing;
    int shown = 0;
    for (const ToastRecord& toast : host_.record.Toasts()) {
        // Measured on the game clock: a toast shown at 2.0 for 3 seconds goes at 5.0, and stays
        // while the clock stands still. An expired one takes up no room in the column.
        if (host_.game.Clock() >= toast.shownAt + toast.duration) continue;
        ImGui::SetNextWindowPos(ImVec2(display.x - toast.width - kToastSpacing, y));
        ImGui::SetNextWindowSize(ImVec2(toast.width, toast.height));
        char name[32];
        // Names count the visible toasts, so a later toast takes over the window of one that has
        // gone. Position and size are therefore set on each frame without a condition.
        std::snprintf(name, sizeof name, "##toast%d", shown++);
        ImGui::Begin(name, nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoSavedSettings |
                         ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);
        if (auto picture = host_.images.ToastTexture(toast.texture)) {
            // The texture as an icon: as tall as the toast allows, at most a
            // third of its width, in the picture's own proportions.
            const float aspect = static_cast<float>(picture->width) / static_cast<float>(picture->height);
            const float tallest = toast.height - 2.0f * ImGui::GetStyle().WindowPadding.y;
            // In a toast 300 wide and 80 high with padding of 8, a 200 by 100 picture could be 64
            // * 2 = 128 wide; the third limits it to 100, and the height follows as 50.
            const float width = std::min(tallest * aspect, toast.width / 3.0f);
            ImGui::Image(host_.images.TextureFor(picture), ImVec2(width, width / aspect));
            ImGui::SameLine();
        }
        // The group keeps the text below the title; without it the second line would return to the
        // left edge, under the picture.
        ImGui::BeginGroup();
        ImGui::TextUnformatted(toast.title.c_str());
        // The text is an argument and not the format, so a percent sign in it is printed as it is.
        ImGui::TextWrapped("%s", toast.text.c_str());
        ImGui::EndGroup();
        ImGui::End();
        // With toasts 80 high the first starts at 8 and the second at 96.
        y += toast.height + kToastSpacing;
    }
}

void GuiPass::DrawControlPanel()
{
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(40.0f, 475.0f), ImGuiCond_FirstUseEver);
    // On a display 720 high this gives 230, from 475 down to 705.
    ImGui::SetNextWindowSize(ImVec2(820.0f, display.y - 490.0f), ImGuiCond_FirstUseEver);
    ImGui::Begin("Sandbox");
    ImGui::Text("Blue %d - %d Orange   %s%s", host_.match.Score(0), host_.match.Score(1),
                host_.match.InGame() ? "" : "(no match)", host_.game.ReplayPlaying() ? "replay playing" : "");
    std::string windows;
    for (const std::string& title : host_.OpenWindowTitles()) windows += (windows.empty() ? "" : ", ") + title;
    if (!windows.empty()) {
        ImGui::SameLine();
        ImGui::Text("  open: %s", windows.c_str());
    }
    if (ImGui::Button("Goal blue")) host_.game.ScoreGoal(0);
    ImGui::SameLine();
    if (ImGui::Button("Goal orange")) host_.game.ScoreGoal(1);
    ImGui::SameLine();
    if (ImGui::Button("Teammate leaves")) {
        for (const PlayerRecord& player : host_.match.Players()) {
            if (player.team == 0 && player.name != host_.match.LocalPlayerName()) {
                host_.game.PlayerLeaves(std::string(player.name));  // a copy: the record goes with the player
                // The removal changes the list being walked, so the loop must not go on.
                break;
            }
        }
    }
    ImGui::SameLine();
    if (ImGui::Button("Teammate joins")) {
        // Tries Blue1 to Blue63 until one is accepted; if all are refused, nothing happens.
        for (int i = 1; i < 64; ++i) {
            if (host_.game.PlayerJoins("Blue" + std::to_string(i), 0)) break;
        }
    }
    ImGui::SameLine();
    if (ImGui::Button("End match")) {
        // A new match starts at once with the same team size, or 3 if there was none.
        if (host_.game.EndMatch()) host_.match.Start(host_.match.MaxTeamSize() > 0 ? host_.match.MaxTeamSize() : 3);
    }
    ImGui::SameLine();
    if (ImGui::Button("Settings")) host_.SetMenuOpen(kSettingsMenu, !host_.SettingsMenuOpen());

    ImGui::SetNextItemWidth(-1.0f);
    if (ImGui::InputTextWithHint("##console", "console line, then Enter", consoleLine_, sizeof consoleLine_,
                                 ImGuiInputTextFlags_EnterReturnsTrue)) {
        host_.TypeCommand(consoleLine_);
        consoleLine_[0] = '\0';
        // Enter takes the focus off the line; -1 names the item just drawn, so the next command
        // can be typed straight away.
        ImGui::SetKeyboardFocusHere(-1);
    }
    ImGui::BeginChild("##transcript", ImVec2(0, 0), true);
    const auto entries = host_.record.Entries();
    // The last 200 entries are drawn: 250 start at 50. The comparison keeps the unsigned
    // subtraction from wrapping when there are fewer.
    const std::size_t first = entries.size() > 200 ? entries.size() - 200 : 0;
    for (std::size_t i = first; i < entries.size(); ++i) {
        const std::string line = FormatEntry(entries[i]);
        ImGui::TextUnformatted(line.data(), line.data() + line.size());
    }
    // Follows new entries only while the view is at the bottom, so a reader who has scrolled up
    // stays there.
    if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
    ImGui::EndChild();
    ImGui::End();
}

}  // namespace host
