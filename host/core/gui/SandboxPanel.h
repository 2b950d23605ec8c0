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



// A button of the panel: its label and the lines it runs, as script lines
// run them. The panel draws its buttons from this table; a click runs the
// button's "panel LABEL" line after the frame it came in, so a click, that
// line and the button's own lines do one thing, or say why they did not.
struct PanelButton {
    const char* label;
    // The lines for the host as it is now, run in order while each is
    // accepted; false, with why not, when the button has nothing to act on.
    bool (*lines)(const Host& host, std::vector<std::string>& lines, std::string& whyNot);
};
// In the order the panel shows them.
const std::vector<PanelButton>& PanelButtons();
// Null for a label the panel does not have.
const PanelButton* FindPanelButton(const std::string& label);
// Runs the button's lines through run (false, with the reason, for a line
// refused) until one is refused; false, with the label and the reason, when
// the button did nothing or stopped at a refused line.
bool RunPanelButton(const PanelButton& button, const Host& host,
                    const std::function<bool(const std::string& line, std::string& error)>& run, std::string& whyNot);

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
    // What the panel says under its buttons about the last one pressed
    // (click or "panel LABEL" line) that did nothing; empty when it acted.
    const std::string& ButtonProblem() const { return buttonProblem_; }
    void SetButtonProblem(std::string problem) { buttonProblem_ = std::move(problem); }

    // Runs the "panel LABEL" line of a button clicked; the GUI pass calls
    // RunClickedButton after each frame, once the frame is over, so that the
    // line may let game time pass. Without runLine a click does nothing.
    std::function<void(const std::string& line)> runLine;
    void RunClickedButton();

    // Told of every button pressed and every console line run from the
    // panel, as a note for a recording.
    std::function<void(const std::string& what)> onAction;

private:
    void RunConsoleLine();

    Host& host_;
    std::string consoleLine_;
    std::string consoleProblem_;
    std::string buttonProblem_;
    std::string clicked_;  // the label of the button clicked in this frame
    std::map<std::string, ImVec2> buttonCentres_;
    ImVec2 consoleLineCentre_;
};

}  // namespace host
