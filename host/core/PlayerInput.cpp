/*
 * Decides whether the GUI pass, the game or both receive an input, then calls GuiPass or
 * Host::PressKey. The pass is looked up again through Gui() on each call, so one that starts or
 * ends between inputs is noticed. What lasts between calls is the pass made here, if any, and for
 * each mouse button whether its press went to the GUI. The game is told of presses alone; releases
 * matter only to the GUI.
 */
#include "PlayerInput.h"

#include <algorithm>
#include <map>

#include "CommandLine.h"
#include "GuiPass.h"
#include "SandboxPanel.h"

namespace host {

namespace {

// Must keep the order of MouseButtonNames(), as one index serves both lists, buttonOnGui_ and the
// GUI: "thumb" is 3 and gives "ThumbMouseButton".
const char* const kGameMouseButtons[] = {"LeftMouseButton", "RightMouseButton", "MiddleMouseButton",
                                         "ThumbMouseButton", "ThumbMouseButton2"};

// The keys the GUI uses itself, by their game names: navigation, editing
// and the shortcut letters of its text fields.
const std::map<std::string, ImGuiKey>& GuiKeys()
{
    // Control, Shift and Alt are absent because Key passes them on as modifiers. Other names
    // missing here never reach the GUI as keys.
    static const std::map<std::string, ImGuiKey> keys = {
        {"Tab", ImGuiKey_Tab},         {"Left", ImGuiKey_LeftArrow},   {"Right", ImGuiKey_RightArrow},
        {"Up", ImGuiKey_UpArrow},      {"Down", ImGuiKey_DownArrow},   {"PageUp", ImGuiKey_PageUp},
        {"PageDown", ImGuiKey_PageDown}, {"Home", ImGuiKey_Home},      {"End", ImGuiKey_End},
        {"Insert", ImGuiKey_Insert},   {"Delete", ImGuiKey_Delete},    {"BackSpace", ImGuiKey_Backspace},
        {"SpaceBar", ImGuiKey_Space},  {"Enter", ImGuiKey_Enter},      {"Escape", ImGuiKey_Escape},
        {"A", ImGuiKey_A},             {"C", ImGuiKey_C},              {"V", ImGuiKey_V},
        {"X", ImGuiKey_X},             {"Y", ImGuiKey_Y},              {"Z", ImGuiKey_Z},
    };
    return keys;
}

bool IsGamepadName(const std::string& name)
{
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    return name.rfind("XboxTypeS_", 0) == 0;
}

}  // namespace

PlayerInput::PlayerInput(Host& host) : host_(host) {}

// Defined here, where GuiPass is complete; the header only declares it, and ownGui_ needs the full
// type to delete it.
PlayerInput::~PlayerInput() = default;

GuiPass* PlayerInput::Gui() const
{
    // Null both when nothing is attached and when what is attached is not a GuiPass.
    return dynamic_cast<GuiPass*>(host_.loop.AttachedFrames());
}

GuiPass& PlayerInput::StartGui(bool withPanel)
{
    // Gui() is asked again afterwards instead of returning ownGui_, as the pass may have been made
    // elsewhere. This relies on a new GuiPass attaching itself to the host's loop.
    if (!Gui()) ownGui_ = std::make_unique<GuiPass>(host_);
    if (withPanel) Gui()->showControlPanel = true;
    return *Gui();
}

bool PlayerInput::PanelShown() const
{
    const GuiPass* gui = Gui();
    return gui && gui->showControlPanel;
}

const std::vector<std::string>& PlayerInput::MouseButtonNames()
{
    static const std::vector<std::string> names = {"left", "right", "middle", "thumb", "thumb2"};
    return names;
}

void PlayerInput::Pointer(float x, float y)
{
    GuiPass* gui = Gui();
    if (gui) gui->MovePointer(ImVec2(x, y));
}

int PlayerInput::MouseButtonIndex(const std::string& name, std::string* error)
{
    const auto& names = MouseButtonNames();
    const auto found = std::find(names.begin(), names.end(), name);
    if (found != names.end()) return static_cast<int>(found - names.begin());
    if (error) *error = "Not a mouse button: " + name + " (" + Listed(names) + ")";
    return -1;
}

bool PlayerInput::MouseButton(const std::string& button, bool down, std::string* error)
{
    const int index = MouseButtonIndex(button, error);
    if (index < 0) return false;
    GuiPass* gui = Gui();
    if (down) {
        // The side is chosen at the press and remembered. A release follows this flag, not the
        // pointer, so a drag that ends outside a window still lets go of the button in the GUI.
        buttonOnGui_[index] = gui && gui->MouseIsOnGui(gui->Pointer());
        if (buttonOnGui_[index]) gui->SetMouseButton(index, true);
        else host_.PressKey(kGameMouseButtons[index]);
    } else if (buttonOnGui_[index]) {
        // Cleared so that a repeated release does nothing. The pass may have ended since the
        // press, hence the test below.
        buttonOnGui_[index] = false;
        if (gui) gui->SetMouseButton(index, false);
    }
    return true;
}

void PlayerInput::Wheel(float steps)
{
    // Zero has no direction and would otherwise reach the game as "MouseScrollDown".
    if (steps == 0.0f) return;
    GuiPass* gui = Gui();
    // The GUI gets the full amount, the game one key press per call: 3 steps up is a single
    // "MouseScrollUp".
    if (gui && gui->MouseIsOnGui(gui->Pointer())) gui->AddWheel(steps);
    else host_.PressKey(steps > 0.0f ? "MouseScrollUp" : "MouseScrollDown");
}

bool PlayerInput::Key(const std::string& name, bool down, std::string* error)
{
    if (!host_.match.IsKeyName(name)) {
        if (error) *error = "Unknown key: " + name;
        return false;
    }
    GuiPass* gui = Gui();
    // Typing into a text field stays in the GUI; every other key is the
    // game's as well. Asked before the GUI sees the key.
    const bool toGame = down && !(gui && gui->WantsText());
    if (gui) {
        const auto guiKey = GuiKeys().find(name);
        if (guiKey != GuiKeys().end()) gui->SetKey(guiKey->second, down);
        ImGuiIO& io = gui->IO();
        // SetModifiers sets all three at once, so the two that did not change are passed back as
        // they stand. Left and right keys share one state.
        if (name == "LeftControl" || name == "RightControl") gui->SetModifiers(down, io.KeyShift, io.KeyAlt);
        if (name == "LeftShift" || name == "RightShift") gui->SetModifiers(io.KeyCtrl, down, io.KeyAlt);
        if (name == "LeftAlt" || name == "RightAlt") gui->SetModifiers(io.KeyCtrl, io.KeyShift, down);
    }
    if (toGame) host_.PressKey(name);
    return true;
}

bool PlayerInput::Type(const std::string& utf8, std::string* error)
{
    GuiPass* gui = Gui();
    if (!gui) {
        if (error) *error = "No GUI runs here to type into";
        return false;
    }
    gui->AddText(utf8);
    return true;
}

bool PlayerInput::Gamepad(const std::string& name, std::string* error)
{
    // Both tests are needed: the prefix keeps out keyboard keys such as "Tab", and IsKeyName
    // refuses prefixed names the game does not know.
    if (!IsGamepadName(name) || !host_.match.IsKeyName(name)) {
        if (error) *error = "Not a gamepad button or axis: " + name;
        return false;
    }
    host_.PressKey(name);
    return true;
}

bool PlayerInput::PanelButton(const std::string& label, std::string* error)
{
    // Press does the label check itself, so the list of valid labels is only built for the error.
    if (SandboxPanel(host_).Press(label)) return true;
    if (error) *error = "No panel button " + label + " (" + Listed(SandboxPanel::Buttons()) + ")";
    return false;
}

}  // namespace host
