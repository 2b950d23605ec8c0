#pragma once
// The sandbox's own panel in the GUI pass: the score, goals, a teammate
// leaving and joining, the match end, the settings window, the console line
// and the transcript. Its buttons are game verbs (Game.h) that a script can
// press too ("panel ..." lines).

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <imgui.h>

#include "Host.h"

namespace host {

class GuiPass;



// A button of the panel: its label and the game verb it presses. The panel
// draws its buttons from this table, and "panel LABEL" lines press them by
// it, so a click and the line do the same thing.
struct PanelButton {
    const char* label;
    void (*press)(Host& host);
};
// In the order the panel shows them.
const std::vector<PanelButton>& PanelButtons();
// Null for a label the panel does not have.
const PanelButton* FindPanelButton(const std::string& label);

class SandboxPanel {
public:
    // The host must outlive the panel.
    explicit SandboxPanel(Host& host) : host_(host) {}

    // Draws the panel in the current frame of pass.
    void Draw(GuiPass& pass);

    // Where a button and the console line are on the screen, as the panel
    // drew them on pass's last frame (tests and the fuzzer's dictionary
    // click them). The panel must have been drawn, and have the label.
    static ImVec2 ButtonCentre(const GuiPass& pass, const std::string& label);
    static ImVec2 ConsoleLineCentre(const GuiPass& pass);

    // What the panel says under its console line about the last line given
    // (a line too long to run); empty when all is well.
    const std::string& ConsoleProblem() const { return consoleProblem_; }

    // Told of every button pressed and every console line run from the
    // panel, as a note for a recording.
    std::function<void(const std::string& what)> onAction;

private:
    void RunConsoleLine();

    Host& host_;
    std::string consoleLine_;
    std::string consoleProblem_;
    std::map<std::string, ImVec2> buttonCentres_;
    ImVec2 consoleLineCentre_;
};

}  // namespace host
