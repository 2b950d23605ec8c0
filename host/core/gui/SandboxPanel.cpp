#include "SandboxPanel.h"

#include <imgui.h>
#include <imgui_internal.h>

#include "CommandLine.h"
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

const std::vector<std::string>& SandboxPanel::Buttons()
{
    static const std::vector<std::string> labels = {"Goal blue",      "Goal orange", "Teammate leaves",
                                                    "Teammate joins", "End match",   "Settings"};
    return labels;
}

bool SandboxPanel::Press(const std::string& label)
{
    if (label == "Goal blue") {
        host_.game.ScoreGoal(0);
    } else if (label == "Goal orange") {
        host_.game.ScoreGoal(1);
    } else if (label == "Teammate leaves") {
        for (const PlayerRecord& player : host_.match.Players()) {
            if (player.team == 0 && player.name != host_.match.LocalPlayerName()) {
                host_.game.PlayerLeaves(std::string(player.name));  // a copy: the record goes with the player
                break;
            }
        }
    } else if (label == "Teammate joins") {
        for (int i = 1; i < 64; ++i) {
            if (host_.game.PlayerJoins("Blue" + std::to_string(i), 0)) break;
        }
    } else if (label == "End match") {
        // The panel plays on: a new match of the same size follows.
        if (host_.game.EndMatch()) host_.game.StartMatch(host_.match.MaxTeamSize() > 0 ? host_.match.MaxTeamSize() : 3);
    } else if (label == "Settings") {
        host_.SetMenuOpen(kSettingsMenu, !host_.SettingsMenuOpen());
    } else {
        return false;
    }
    return true;
}

void SandboxPanel::RunConsoleLine()
{
    if (consoleLine_.size() > kMaxConsoleLineLength) {
        consoleProblem_ = "Not run: the line is " + std::to_string(consoleLine_.size()) + " bytes; the host takes " +
                          std::to_string(kMaxConsoleLineLength) + " at most";
        return;
    }
    consoleProblem_.clear();
    if (onAction) onAction("console: " + consoleLine_);
    host_.TypeCommand(consoleLine_);
    consoleLine_.clear();
}

namespace {

constexpr char kPanelWindowName[] = "Sandbox";

// The panel's first row (the score) and the top of its buttons' row.
float ButtonRowTop(const GuiPass& pass)
{
    ImGui::SetCurrentContext(pass.Context());
    const ImGuiWindow* window = ImGui::FindWindowByName(kPanelWindowName);
    return window->DC.CursorStartPos.y + ImGui::GetTextLineHeight() + ImGui::GetStyle().ItemSpacing.y;
}

}  // namespace

ImVec2 SandboxPanel::ButtonCentre(const GuiPass& pass, const std::string& label)
{
    const float top = ButtonRowTop(pass);
    const ImGuiStyle& style = ImGui::GetStyle();
    float x = ImGui::FindWindowByName(kPanelWindowName)->DC.CursorStartPos.x;
    for (const std::string& known : Buttons()) {
        const float width = ImGui::CalcTextSize(known.c_str()).x + 2.0f * style.FramePadding.x;
        if (known == label) return ImVec2(x + width * 0.5f, top + ImGui::GetFrameHeight() * 0.5f);
        x += width + style.ItemSpacing.x;
    }
    return ButtonCentre(pass, Buttons().front());
}

ImVec2 SandboxPanel::ConsoleLineCentre(const GuiPass& pass)
{
    const float top = ButtonRowTop(pass) + ImGui::GetFrameHeight() + ImGui::GetStyle().ItemSpacing.y;
    const ImGuiWindow* window = ImGui::FindWindowByName(kPanelWindowName);
    return ImVec2((window->DC.CursorStartPos.x + window->WorkRect.Max.x) * 0.5f, top + ImGui::GetFrameHeight() * 0.5f);
}

void SandboxPanel::Draw(GuiPass& pass)
{
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(40.0f, 475.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(820.0f, display.y - 490.0f), ImGuiCond_FirstUseEver);
    ImGui::Begin(kPanelWindowName);
    ImGui::Text("Blue %d - %d Orange   %s%s", host_.match.Score(0), host_.match.Score(1),
                host_.match.InGame() ? "" : "(no match)", host_.game.ReplayPlaying() ? "replay playing" : "");
    const std::string windows = Listed(host_.OpenWindowTitles());
    if (!windows.empty()) {
        ImGui::SameLine();
        ImGui::Text("  open: %s", windows.c_str());
    }
    bool first = true;
    for (const std::string& label : Buttons()) {
        if (!first) ImGui::SameLine();
        first = false;
        if (ImGui::Button(label.c_str())) {
            if (onAction) onAction("panel " + label);
            Press(label);
        }
    }

    ImGui::SetNextItemWidth(-1.0f);
    if (consoleLine_.capacity() == 0) consoleLine_.reserve(256);
    if (ImGui::InputTextWithHint("##console", "console line, then Enter", consoleLine_.data(),
                                 consoleLine_.capacity() + 1,
                                 ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackResize, GrowLine,
                                 &consoleLine_)) {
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
