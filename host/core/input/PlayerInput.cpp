/*
 * Sends each input of the player to the GUI, the game or both. The GUI pass is looked up anew from
 * the host's loop on each call, so input follows whichever pass is attached at that moment. A
 * mouse button is the one input with memory: its press picks the side and buttonOnGui_ keeps the
 * choice for its release. The game is told of presses only; releases end at the GUI.
 */
#include "PlayerInput.h"

#include "HostRooms.h"

#include <map>
#include <optional>

#include "GuiPass.h"
#include "SandboxPanel.h"

namespace host {

static_assert(kMouseButtonCount <= static_cast<int>(sizeof(ImGuiIO::MouseDown) / sizeof(ImGuiIO::MouseDown[0])),
              "every mouse button of the input lines is one the GUI tracks");

namespace {

// The keys the GUI uses itself, by their game names: navigation, editing
// and the shortcut letters of its text fields.
const std::map<std::string, ImGuiKey>& GuiKeys()
{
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

}  // namespace

PlayerInput::PlayerInput(Host& host) : host_(host) {}

PlayerInput::~PlayerInput() = default;

GuiPass* PlayerInput::Gui() const
{
    // The cast gives null both when nothing is attached and when what is attached is not a
    // GuiPass, so callers need one check.
    return dynamic_cast<GuiPass*>(RoomsOf(host_).loop.AttachedFrames());
}

GuiPass& PlayerInput::StartGui(bool withPanel)
{
    if (!Gui()) {
        // Gui() is dereferenced below, so a new pass must be attached to the loop by the time its
        // constructor returns.
        ownGui_ = std::make_unique<GuiPass>(host_);
        ownGui_->Panel().runLine = panelLines;
    }
    if (withPanel) Gui()->showControlPanel = true;
    return *Gui();
}

bool PlayerInput::PanelShown() const
{
    const GuiPass* gui = Gui();
    return gui && gui->showControlPanel;
}

void PlayerInput::Pointer(float x, float y)
{
    GuiPass* gui = Gui();
    if (gui) gui->MovePointer(ImVec2(x, y));
}

GameKey PlayerInput::KeyOf(const char* name) const
{
    // Every mouse button and the wheel are in the game's name table.
    return RoomsOf(host_).match.FindKey(name).value();
}

void PlayerInput::MouseButton(int button, bool down)
{
    if (button < 0 || button >= kMouseButtonCount) return;
    GuiPass* gui = Gui();
    if (down) {
        // Decided at the press: a button pressed on a window, dragged off it and released still
        // goes up in the GUI, while one pressed on the game and released over a window does
        // nothing there.
        buttonOnGui_[button] = gui && gui->MouseIsOnGui(gui->Pointer());
        if (buttonOnGui_[button]) gui->SetMouseButton(button, true);
        else host_.PressKey(KeyOf(kMouseButtons[button].gameKey));
    } else if (buttonOnGui_[button]) {
        buttonOnGui_[button] = false;
        if (gui) gui->SetMouseButton(button, false);
    }
}

void PlayerInput::Wheel(float steps)
{
    // Without this, zero steps over the game would count as a turn down.
    if (steps == 0.0f) return;
    GuiPass* gui = Gui();
    if (gui && gui->MouseIsOnGui(gui->Pointer())) gui->AddWheel(steps);
    else host_.PressKey(KeyOf(steps > 0.0f ? kWheelUpKey : kWheelDownKey));
}

void PlayerInput::Key(const GameKey& key, bool down)
{
    GuiPass* gui = Gui();
    // Typing into a text field stays in the GUI; every other key is the
    // game's as well. Asked before the GUI sees the key.
    const bool toGame = down && !(gui && gui->WantsText());
    if (gui) {
        const auto guiKey = GuiKeys().find(key.name);
        if (guiKey != GuiKeys().end()) gui->SetKey(guiKey->second, down);
        ImGuiIO& io = gui->IO();
        const std::string& name = key.name;
        // SetModifiers takes all three states, so the two that did not change are passed back as
        // the GUI holds them.
        if (name == "LeftControl" || name == "RightControl") gui->SetModifiers(down, io.KeyShift, io.KeyAlt);
        if (name == "LeftShift" || name == "RightShift") gui->SetModifiers(io.KeyCtrl, down, io.KeyAlt);
        if (name == "LeftAlt" || name == "RightAlt") gui->SetModifiers(io.KeyCtrl, io.KeyShift, down);
    }
    if (toGame) host_.PressKey(key);
}

void PlayerInput::Type(const std::string& utf8)
{
    if (GuiPass* gui = Gui()) gui->AddText(utf8);
}

void PlayerInput::Gamepad(const GameKey& key)
{
    host_.PressKey(key);
}

void PlayerInput::PassTime(std::int64_t micros)
{
    RoomsOf(host_).loop.AdvanceMicros(micros);
}

}  // namespace host
