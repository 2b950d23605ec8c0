#pragma once
// A player at the sandbox's GUI, as the tests, the benchmark and the fuzzer
// drive it: every action is an input line run by the script runner, the way
// the window and scripts give them (PlayerInput.h), with frames drawn
// between them as a screen would. Nothing else reaches the GUI.

#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "GuiPass.h"
#include "ScriptRunner.h"

namespace testsupport {

class GuiPlayer {
public:
    // Starts the runner's GUI if none runs. The runner must outlive the player.
    explicit GuiPlayer(host::ScriptRunner& runner);

    void Frame() { Frames(1); }
    void Frames(int count);
    // The pointer moves there, and a frame shows it.
    void MoveMouse(ImVec2 position);
    // The pointer moves there, a frame shows it, and the left button goes
    // down and up, a frame each.
    void Click(ImVec2 position);
    // Text typed into the focused field, then a frame.
    void TypeText(const std::string& text);
    // A key by its game name goes down and up ("Escape", "Down", "Enter"),
    // a frame each: the GUI sees it, and the game too unless a text field
    // has the keyboard.
    void PressKey(const std::string& key);

    // What the screen shows, for reading.
    host::GuiPass& Pass() const { return *runner_.Input().Gui(); }
    ImGuiContext* Context() const { return Pass().Context(); }
    // A window of the GUI by name, the context made current; null if none.
    ImGuiWindow* Window(const char* name) const;

private:
    void Run(const std::string& line);

    host::ScriptRunner& runner_;
};

}  // namespace testsupport
