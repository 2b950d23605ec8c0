/*
 * Turns raw GLFW key codes and gamepad states into the game's key names. Keyboard lookup is a
 * stateless function, while gamepads need memory: Poll reads each joystick slot and hands the
 * state to that slot's GamepadKeys, which compares it with the state it kept and names what has
 * newly been pressed. Releases are not reported, so something held yields its name once. Poll must
 * run regularly, since a press that begins and ends between two reads goes unseen.
 */
#include "InputMapping.h"

#include <map>
#include <utility>

namespace host {

namespace {

// Indexed by GLFW's button number, so the order must match the GLFW_GAMEPAD_BUTTON constants.
const char* const kGamepadButtonNames[GLFW_GAMEPAD_BUTTON_LAST + 1] = {
    "XboxTypeS_A", "XboxTypeS_B", "XboxTypeS_X", "XboxTypeS_Y", "XboxTypeS_LeftShoulder", "XboxTypeS_RightShoulder",
    "XboxTypeS_Back", "XboxTypeS_Start", "XboxTypeS_Guide", "XboxTypeS_LeftThumbStick", "XboxTypeS_RightThumbStick",
    "XboxTypeS_DPad_Up", "XboxTypeS_DPad_Right", "XboxTypeS_DPad_Down", "XboxTypeS_DPad_Left",
};

// Indexed by axis number; this works because GLFW numbers the four stick axes from 0, ahead of the
// triggers.
const char* const kStickNames[] = {"XboxTypeS_LeftX", "XboxTypeS_LeftY", "XboxTypeS_RightX", "XboxTypeS_RightY"};

// GLFW reports triggers from -1 (released) to 1 (fully pressed).
constexpr float kTriggerTravel = -0.5f;  // a quarter of the way
constexpr float kTriggerPress = 0.8f;    // nine tenths of the way
constexpr float kStickHalfWay = 0.5f;

// True only on the read that reaches the threshold from below; staying above it or falling back
// gives false.
bool Passed(float before, float now, float threshold)
{
    return before < threshold && now >= threshold;
}

// Drops the direction, so pushing a stick either way along an axis gives the same name.
float Magnitude(float value)
{
    return value < 0.0f ? -value : value;
}

}  // namespace

// Letters and function keys are computed from GLFW's consecutive codes; the rest come from a
// table. F24 is the last function key named.
std::string GameKeyName(int glfwKey)
{
    if (glfwKey >= GLFW_KEY_A && glfwKey <= GLFW_KEY_Z) return std::string(1, static_cast<char>('A' + glfwKey - GLFW_KEY_A));
    if (glfwKey >= GLFW_KEY_F1 && glfwKey <= GLFW_KEY_F24) return "F" + std::to_string(glfwKey - GLFW_KEY_F1 + 1);
    // The digit row and the keypad have separate names. Keypad Enter is not listed, so it gives an
    // empty string.
    static const std::map<int, const char*> names = {
        {GLFW_KEY_0, "zero"}, {GLFW_KEY_1, "one"}, {GLFW_KEY_2, "two"}, {GLFW_KEY_3, "three"}, {GLFW_KEY_4, "four"},
        {GLFW_KEY_5, "five"}, {GLFW_KEY_6, "six"}, {GLFW_KEY_7, "seven"}, {GLFW_KEY_8, "eight"}, {GLFW_KEY_9, "nine"},
        {GLFW_KEY_ESCAPE, "Escape"}, {GLFW_KEY_TAB, "Tab"}, {GLFW_KEY_GRAVE_ACCENT, "Tilde"},
        {GLFW_KEY_SCROLL_LOCK, "ScrollLock"}, {GLFW_KEY_PAUSE, "Pause"}, {GLFW_KEY_MINUS, "Underscore"},
        {GLFW_KEY_EQUAL, "Equals"}, {GLFW_KEY_BACKSLASH, "Backslash"}, {GLFW_KEY_LEFT_BRACKET, "LeftBracket"},
        {GLFW_KEY_RIGHT_BRACKET, "RightBracket"}, {GLFW_KEY_ENTER, "Enter"}, {GLFW_KEY_CAPS_LOCK, "CapsLock"},
        {GLFW_KEY_SEMICOLON, "Semicolon"}, {GLFW_KEY_APOSTROPHE, "Quote"}, {GLFW_KEY_LEFT_SHIFT, "LeftShift"},
        {GLFW_KEY_COMMA, "Comma"}, {GLFW_KEY_PERIOD, "Period"}, {GLFW_KEY_SLASH, "Slash"},
        {GLFW_KEY_RIGHT_SHIFT, "RightShift"}, {GLFW_KEY_LEFT_CONTROL, "LeftControl"}, {GLFW_KEY_LEFT_ALT, "LeftAlt"},
        {GLFW_KEY_SPACE, "SpaceBar"}, {GLFW_KEY_RIGHT_ALT, "RightAlt"}, {GLFW_KEY_RIGHT_CONTROL, "RightControl"},
        {GLFW_KEY_LEFT, "Left"}, {GLFW_KEY_UP, "Up"}, {GLFW_KEY_DOWN, "Down"}, {GLFW_KEY_RIGHT, "Right"},
        {GLFW_KEY_HOME, "Home"}, {GLFW_KEY_END, "End"}, {GLFW_KEY_INSERT, "Insert"}, {GLFW_KEY_PAGE_UP, "PageUp"},
        {GLFW_KEY_DELETE, "Delete"}, {GLFW_KEY_PAGE_DOWN, "PageDown"}, {GLFW_KEY_NUM_LOCK, "NumLock"},
        {GLFW_KEY_KP_DIVIDE, "Divide"}, {GLFW_KEY_KP_MULTIPLY, "Multiply"}, {GLFW_KEY_KP_SUBTRACT, "Subtract"},
        {GLFW_KEY_KP_ADD, "Add"}, {GLFW_KEY_KP_DECIMAL, "Decimal"}, {GLFW_KEY_BACKSPACE, "BackSpace"},
        {GLFW_KEY_KP_0, "NumPadZero"}, {GLFW_KEY_KP_1, "NumPadOne"}, {GLFW_KEY_KP_2, "NumPadTwo"},
        {GLFW_KEY_KP_3, "NumPadThree"}, {GLFW_KEY_KP_4, "NumPadFour"}, {GLFW_KEY_KP_5, "NumPadFive"},
        {GLFW_KEY_KP_6, "NumPadSix"}, {GLFW_KEY_KP_7, "NumPadSeven"}, {GLFW_KEY_KP_8, "NumPadEight"},
        {GLFW_KEY_KP_9, "NumPadNine"},
    };
    const auto found = names.find(glfwKey);
    return found == names.end() ? std::string() : found->second;
}

std::vector<std::string> GamepadKeys::Update(const GLFWgamepadstate& state)
{
    // Comparing with the zeroed last_ would also misjudge triggers: they rest at -1, so 0 would
    // count as half pulled.
    if (!seen_) {
        // Whatever is held when the pad first shows up was not pressed now.
        last_ = state;
        seen_ = true;
        return {};
    }
    std::vector<std::string> pressed;
    for (int button = 0; button <= GLFW_GAMEPAD_BUTTON_LAST; ++button) {
        if (state.buttons[button] == GLFW_PRESS && last_.buttons[button] != GLFW_PRESS)
            pressed.emplace_back(kGamepadButtonNames[button]);
    }
    for (int stick = GLFW_GAMEPAD_AXIS_LEFT_X; stick <= GLFW_GAMEPAD_AXIS_RIGHT_Y; ++stick) {
        // Going from -0.2 to -0.7 counts as a press; swinging from -0.6 to 0.6 between reads does
        // not, as the magnitude never was below 0.5.
        if (Passed(Magnitude(last_.axes[stick]), Magnitude(state.axes[stick]), kStickHalfWay))
            pressed.emplace_back(kStickNames[stick]);
    }
    const std::pair<int, const char*> triggers[] = {{GLFW_GAMEPAD_AXIS_LEFT_TRIGGER, "XboxTypeS_Left"},
                                                    {GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER, "XboxTypeS_Right"}};
    for (const auto& [axis, side] : triggers) {
        const bool travel = Passed(last_.axes[axis], state.axes[axis], kTriggerTravel);
        const bool press = Passed(last_.axes[axis], state.axes[axis], kTriggerPress);
        // Full press is tested first because a jump from -1 to 0.9 passes both thresholds. A
        // slower pull, -1 to 0 and then to 0.9, gives the axis name on one read and the trigger
        // name on the next.
        if (press)
            pressed.push_back(std::string(side) + "Trigger");
        else if (travel)
            pressed.push_back(std::string(side) + "TriggerAxis");
    }
    // Stored only after all comparisons, which need the previous state.
    last_ = state;
    return pressed;
}

// An empty reader is replaced by GLFW's own, which needs GLFW initialised and Poll called on the
// main thread.
Gamepads::Gamepads(GamepadReader read)
    : read_(read ? std::move(read) : GamepadReader([](int joystick, GLFWgamepadstate* state) {
          return glfwGetGamepadState(joystick, state) == GLFW_TRUE;
      }))
{
}

std::vector<std::string> Gamepads::Poll()
{
    std::vector<std::string> pressed;
    for (int joystick = GLFW_JOYSTICK_1; joystick <= GLFW_JOYSTICK_LAST; ++joystick) {
        GLFWgamepadstate state{};
        // GLFW also returns false for a joystick that has no gamepad mapping, so such a device is
        // skipped.
        if (!read_(joystick, &state)) {
            pads_[joystick] = GamepadKeys();  // a pad plugged in again starts afresh
            continue;
        }
        // Names don't say which pad they came from; the same button pressed on two pads appears
        // twice.
        for (std::string& name : pads_[joystick].Update(state)) pressed.push_back(std::move(name));
    }
    return pressed;
}

}  // namespace host
