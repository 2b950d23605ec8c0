#pragma once
// The window's input under the game's key names: keyboard keys, and gamepad
// buttons, sticks and triggers.

#include <GLFW/glfw3.h>

#include <functional>
#include <string>
#include <vector>

namespace host {

// The game's name of a keyboard key; empty for a key the game has no name
// for. (Mouse buttons and the wheel go by the input lines' names, PlayerInput.h.)
std::string GameKeyName(int glfwKey);

// One gamepad's presses: from each state read, the names of what was pressed
// since the state before. Buttons count as they go down; a stick as it
// passes half way from the centre; a trigger's travel as it passes a quarter
// ("...TriggerAxis") and its full press as it passes nine tenths ("...Trigger"),
// only the full press when both happen between two reads.
class GamepadKeys {
public:
    std::vector<std::string> Update(const GLFWgamepadstate& state);

private:
    GLFWgamepadstate last_{};
    bool seen_ = false;
};

// Reads GLFW's gamepad state for a joystick; false when none is there.
using GamepadReader = std::function<bool(int joystick, GLFWgamepadstate* state)>;

// Every connected gamepad, read once a frame.
class Gamepads {
public:
    // read defaults to glfwGetGamepadState; tests feed states of their own.
    explicit Gamepads(GamepadReader read = nullptr);
    // The names pressed on any gamepad since the last poll, in joystick order.
    std::vector<std::string> Poll();

private:
    GamepadReader read_;
    GamepadKeys pads_[GLFW_JOYSTICK_LAST + 1];
};

}  // namespace host
