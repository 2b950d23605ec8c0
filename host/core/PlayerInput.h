#pragma once
// The one way a player's input reaches the host, for every front end: the
// window turns its events into these calls (as script lines), and a script
// makes the same calls. Each input goes where the window sends it:
//
// - the pointer, and mouse buttons and the wheel by where the pointer is: on
//   a GUI window (or while a GUI item is held) to the GUI, elsewhere to the
//   game under the game's key name;
// - keys, by their game key names: to the GUI always (for its navigation
//   and text fields), and to the game too unless a text field has the
//   keyboard;
// - typed text: to the focused text field;
// - gamepad buttons and axes: to the game;
// - the sandbox panel's buttons: their game verbs.
//
// Without a GUI pass everything is the game's. Not thread-safe: the host's
// thread only.

#include <memory>
#include <string>
#include <vector>

#include "Host.h"

namespace host {

class GuiPass;

class PlayerInput {
public:
    // The host must outlive the input.
    explicit PlayerInput(Host& host);
    ~PlayerInput();
    PlayerInput(const PlayerInput&) = delete;
    PlayerInput& operator=(const PlayerInput&) = delete;

    // The GUI the input reaches: the pass that draws the host loop's
    // frames now (made here or elsewhere), or null for none.
    GuiPass* Gui() const;
    // Starts a headless GUI pass of this input's own if no pass draws the
    // loop's frames, and returns the pass that does; withPanel shows the
    // sandbox panel in it from now on.
    GuiPass& StartGui(bool withPanel = false);
    // Whether a GUI runs with the sandbox panel shown.
    bool PanelShown() const;

    void Pointer(float x, float y);
    // Buttons by name: left, right, middle, thumb, thumb2. False, with the
    // reason, for another name.
    bool MouseButton(const std::string& button, bool down, std::string* error = nullptr);
    // Wheel steps, up for more than 0.
    void Wheel(float steps);
    // A key by its game name goes down or up. False, with the reason, for a
    // name the game does not know as a key.
    bool Key(const std::string& name, bool down, std::string* error = nullptr);
    // Text typed into the focused field; false, with the reason, without a GUI.
    bool Type(const std::string& utf8, std::string* error = nullptr);
    // A gamepad button or axis by its game name (XboxTypeS_...).
    bool Gamepad(const std::string& name, std::string* error = nullptr);
    // A button of the sandbox panel by its label.
    bool PanelButton(const std::string& label, std::string* error = nullptr);

    // The mouse buttons by the names input lines give them ("left", ...).
    static const std::vector<std::string>& MouseButtonNames();
    // Any thread. The index of a mouse button by name among
    // MouseButtonNames(); -1, with the reason, for any other name.
    static int MouseButtonIndex(const std::string& name, std::string* error = nullptr);

private:
    Host& host_;
    std::unique_ptr<GuiPass> ownGui_;
    bool buttonOnGui_[5] = {};  // a button that went down on the GUI goes up there
};

}  // namespace host
