#include "SandboxPanel.h"

#include "HostRooms.h"

#include <cstdio>
#include <cstdlib>

#include <imgui.h>
#include <imgui_internal.h>

#include "Text.h"
#include "GuiPass.h"

namespace host {

namespace {

// Grows the line's text as the field needs: the field takes any length, and
// the panel refuses a line above the host's limit with a message rather
// than cutting it without a word.
int GrowLine(ImGuiInputTextCallbackData* data)
{
    if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
        auto* line = static_cast<std::string*>(data->UserData);
        line->resize(static_cast<std::size_t>(data->BufTextLen));
        data->Buf = line->data();
    }
    return 0;
}

}  // namespace

namespace {

// The match's end, once the replay playing is over, as the game ends it;
// the panel plays on: a new match of the same size follows.
void EndMatch(Host& host)
{
    RoomsOf(host).game.EndMatchAfterReplay(
        [&host] { RoomsOf(host).game.StartMatch(RoomsOf(host).match.MaxTeamSize() > 0 ? RoomsOf(host).match.MaxTeamSize() : 3); });
}

}  // namespace

const std::vector<PanelButton>& PanelButtons()
{
    static const std::vector<PanelButton> buttons = {
        {"Goal blue", [](Host& host) { RoomsOf(host).game.ScoreGoal(0); }},
        {"Goal orange", [](Host& host) { RoomsOf(host).game.ScoreGoal(1); }},
        {"Teammate leaves",
         [](Host& host) {
             for (const PlayerRecord& player : RoomsOf(host).match.Players()) {
                 if (player.team == 0 && player.name != RoomsOf(host).match.LocalPlayerName()) {
                     RoomsOf(host).game.PlayerLeaves(std::string(player.name));  // a copy: the record goes with the player
                     return;
                 }
             }
         }},
        {"Teammate joins",
         [](Host& host) {
             for (int i = 1; i < 64 && !RoomsOf(host).game.PlayerJoins("Blue" + std::to_string(i), 0); ++i) {
             }
         }},
        {"End match", EndMatch},
        {"Settings", [](Host& host) { host.SetMenuOpen(kSettingsMenu, !host.SettingsMenuOpen()); }},
    };
    return buttons;
}

const PanelButton* FindPanelButton(const std::string& label)
{
    for (const PanelButton& button : PanelButtons()) {
        if (label == button.label) return &button;
    }
    return nullptr;
}

void SandboxPanel::RunConsoleLine()
{
    if (consoleLine_.size() > kMaxLineLength) {
        consoleProblem_ = "Not run: the line is " + std::to_string(consoleLine_.size()) + " bytes; the host takes " +
                          std::to_string(kMaxLineLength) + " at most";
        return;
    }
    consoleProblem_.clear();
    if (onAction) onAction("console: " + consoleLine_);
    host_.TypeCommand(consoleLine_);
    consoleLine_.clear();
}

namespace {

constexpr char kPanelWindowName[] = "Sandbox";

ImVec2 CentreOfLastItem()
{
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    return ImVec2((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f);
}

}  // namespace

ImVec2 SandboxPanel::ButtonCentre(const GuiPass& pass, const std::string& label)
{
    const auto& centres = pass.Panel().buttonCentres_;
    const auto found = centres.find(label);
    if (found == centres.end()) {
        // A caller's mistake (a label the panel lacks, or a panel not drawn):
        // a click anywhere else would mislead.
        std::fprintf(stderr, "the panel has drawn no button %s\n", label.c_str());
        std::abort();
    }
    return found->second;
}

ImVec2 SandboxPanel::ConsoleLineCentre(const GuiPass& pass)
{
    return pass.Panel().consoleLineCentre_;
}

void SandboxPanel::Draw(GuiPass& pass)
{
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(40.0f, 475.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(820.0f, display.y - 490.0f), ImGuiCond_FirstUseEver);
    ImGui::Begin(kPanelWindowName);
    ImGui::Text("Blue %d - %d Orange   %s%s", RoomsOf(host_).match.Score(0), RoomsOf(host_).match.Score(1),
                RoomsOf(host_).match.InGame() ? "" : "(no match)", RoomsOf(host_).game.ReplayPlaying() ? "replay playing" : "");
    const std::string windows = Listed(host_.OpenWindowTitles());
    if (!windows.empty()) {
        ImGui::SameLine();
        ImGui::Text("  open: %s", windows.c_str());
    }
    for (const PanelButton& button : PanelButtons()) {
        if (&button != &PanelButtons().front()) ImGui::SameLine();
        const bool pressed = ImGui::Button(button.label);
        buttonCentres_[button.label] = CentreOfLastItem();
        if (pressed) {
            if (onAction) onAction(std::string("panel ") + button.label);
            button.press(host_);
        }
    }

    ImGui::SetNextItemWidth(-1.0f);
    if (consoleLine_.capacity() == 0) consoleLine_.reserve(256);
    const bool entered = ImGui::InputTextWithHint("##console", "console line, then Enter", consoleLine_.data(),
                                                  consoleLine_.capacity() + 1,
                                                  ImGuiInputTextFlags_EnterReturnsTrue |
                                                      ImGuiInputTextFlags_CallbackResize,
                                                  GrowLine, &consoleLine_);
    consoleLineCentre_ = CentreOfLastItem();
    if (entered) {
        RunConsoleLine();
        ImGui::SetKeyboardFocusHere(-1);
    }
    if (!consoleProblem_.empty()) ImGui::TextColored(ImVec4(1.0f, 0.45f, 0.35f, 1.0f), "%s", consoleProblem_.c_str());
    ImGui::BeginChild("##transcript", ImVec2(0, 0), true);
    for (const std::string& line : pass.PanelTranscript()) ImGui::TextUnformatted(line.c_str());
    if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
    ImGui::EndChild();
    ImGui::End();
}

}  // namespace host
