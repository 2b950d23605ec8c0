// The window's input under the game's key names, as tables, and the gamepad
// path from a gamepad's state to a captured bind, through the seam that
// feeds the state.

#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>
#include <set>

#include "InteractiveWindow.h"
#include "KeyNames.h"
#include "QuellorPage.h"
#include "Sandbox.h"

namespace {

GLFWgamepadstate Rest()
{
    GLFWgamepadstate state{};
    state.axes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] = -1.0f;
    state.axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] = -1.0f;
    return state;
}

TEST(InputMapping, KeyboardKeys)
{
    const std::pair<int, const char*> keys[] = {
        {GLFW_KEY_F1, "F1"}, {GLFW_KEY_F12, "F12"}, {GLFW_KEY_A, "A"}, {GLFW_KEY_Z, "Z"},
        {GLFW_KEY_ESCAPE, "Escape"}, {GLFW_KEY_1, "one"}, {GLFW_KEY_KP_0, "NumPadZero"},
        {GLFW_KEY_SPACE, "SpaceBar"}, {GLFW_KEY_GRAVE_ACCENT, "Tilde"}, {GLFW_KEY_UNKNOWN, ""}, {GLFW_KEY_MENU, ""},
    };
    for (const auto& [key, name] : keys) EXPECT_EQ(host::GameKeyName(key), name) << key;
}

struct GamepadCase {
    const char* name;
    std::function<void(GLFWgamepadstate&)> move;
    std::vector<std::string> pressed;
};

TEST(InputMapping, GamepadButtonsSticksAndTriggers)
{
    const GamepadCase cases[] = {
        {"A", [](auto& s) { s.buttons[GLFW_GAMEPAD_BUTTON_A] = GLFW_PRESS; }, {"XboxTypeS_A"}},
        {"DPadLeft", [](auto& s) { s.buttons[GLFW_GAMEPAD_BUTTON_DPAD_LEFT] = GLFW_PRESS; }, {"XboxTypeS_DPad_Left"}},
        {"LeftBumper", [](auto& s) { s.buttons[GLFW_GAMEPAD_BUTTON_LEFT_BUMPER] = GLFW_PRESS; },
         {"XboxTypeS_LeftShoulder"}},
        {"StickLeftPastHalf", [](auto& s) { s.axes[GLFW_GAMEPAD_AXIS_LEFT_X] = -0.7f; }, {"XboxTypeS_LeftX"}},
        {"StickBarelyMoved", [](auto& s) { s.axes[GLFW_GAMEPAD_AXIS_RIGHT_Y] = 0.3f; }, {}},
        {"TriggerPulledSlightly", [](auto& s) { s.axes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] = 0.0f; },
         {"XboxTypeS_LeftTriggerAxis"}},
        {"TriggerPulledFully", [](auto& s) { s.axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] = 1.0f; },
         {"XboxTypeS_RightTrigger"}},
        {"TwoButtons", [](auto& s) { s.buttons[GLFW_GAMEPAD_BUTTON_B] = s.buttons[GLFW_GAMEPAD_BUTTON_START] = GLFW_PRESS; },
         {"XboxTypeS_B", "XboxTypeS_Start"}},
    };
    for (const GamepadCase& c : cases) {
        host::GamepadKeys pad;
        GLFWgamepadstate state = Rest();
        EXPECT_TRUE(pad.Update(state).empty()) << c.name << ": the first state is where the pad starts";
        c.move(state);
        EXPECT_EQ(pad.Update(state), c.pressed) << c.name;
        EXPECT_TRUE(pad.Update(state).empty()) << c.name << ": held is not pressed again";
    }
}

// Every kind of key in the list can come from the window: keyboard, mouse
// buttons, the wheel, gamepad buttons and axes. Only the mouse's own axes do
// not: moving the mouse to the window would take any capture.
TEST(InputMapping, EveryListedKeyCanComeFromTheWindow)
{
    std::set<std::string> produced;
    for (int key = 0; key <= GLFW_KEY_LAST; ++key) produced.insert(host::GameKeyName(key));
    // The window's buttons and wheel become input lines, whose game keys
    // are these.
    for (const host::MouseButtonNames& button : host::kMouseButtons) produced.insert(button.gameKey);
    produced.insert(host::kWheelUpKey);
    produced.insert(host::kWheelDownKey);
    for (int button = 0; button <= GLFW_GAMEPAD_BUTTON_LAST; ++button) {
        host::GamepadKeys pad;
        GLFWgamepadstate state = Rest();
        pad.Update(state);
        state.buttons[button] = GLFW_PRESS;
        for (const std::string& name : pad.Update(state)) produced.insert(name);
    }
    for (int axis = 0; axis <= GLFW_GAMEPAD_AXIS_LAST; ++axis) {
        for (const float to : {0.0f, 1.0f}) {
            host::GamepadKeys pad;
            GLFWgamepadstate state = Rest();
            pad.Update(state);
            state.axes[axis] = to;
            for (const std::string& name : pad.Update(state)) produced.insert(name);
        }
    }
    for (const std::string& name : quellor::BindableKeyNames()) {
        if (name == "MouseX" || name == "MouseY") continue;
        EXPECT_TRUE(produced.count(name)) << name << " cannot come from the window";
    }
}

// A gamepad's A, fed through the seam, is captured and bound like a key.
TEST(InputMapping, AGamepadButtonIsCapturedThroughTheWindowsPath)
{
    const auto sandbox = testsupport::SandboxBuilder().WithGui().Build();
    ASSERT_NE(sandbox->module, nullptr) << sandbox->loadError;
    host::Host& host = *sandbox->host;
    testsupport::GuiPlayer& gui = *sandbox->gui;
    ASSERT_TRUE(sandbox->Play({"openmenu settings", "frame 2"}));

    GLFWgamepadstate pad = Rest();
    host::Gamepads gamepads([&](int joystick, GLFWgamepadstate* state) {
        if (joystick != GLFW_JOYSTICK_2) return false;
        *state = pad;
        return true;
    });
    host::ForwardGamepads(*sandbox->runner, gamepads);
    gui.Click(demo::QuellorPage(gui.Pass()).SetKeybindButton());
    ASSERT_TRUE(sandbox->Play({"tick", "frame 6"}));
    pad.buttons[GLFW_GAMEPAD_BUTTON_A] = GLFW_PRESS;
    host::ForwardGamepads(*sandbox->runner, gamepads);
    ASSERT_TRUE(sandbox->Play({"frame 6", "tick"}));
    EXPECT_EQ(host.console().Value("skipKeybind"), "XboxTypeS_A");
    EXPECT_EQ(host.console().BindOf("XboxTypeS_A"), "togglequellor");
}

}  // namespace
