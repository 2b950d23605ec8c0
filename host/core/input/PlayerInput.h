#pragma once
// The one way a player's input reaches the host, for every driver: the
// window turns its events into input lines (ScriptRunner.h), scripts, tests,
// pictures, the benchmark and the fuzzer give the same lines, and the
// script runner makes these calls. Each input goes where the window sends
// it:
//
// - the pointer, and mouse buttons and the wheel by where the pointer is: on
//   a GUI window (or while a GUI item is held) to the GUI, elsewhere to the
//   game under the game's key name;
// - keys: to the GUI always (for its navigation and text fields), and to the
//   game too unless a text field has the keyboard;
// - typed text: to the focused text field;
// - gamepad buttons and axes: to the game.
//
// Without a GUI pass everything is the game's. Keys come checked (GameKey):
// a name is checked once, where it comes in. Not thread-safe: the host's
// thread only.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "Host.h"

namespace host {

class GuiPass;

// The mouse buttons, in the order input lines, the GUI and the window
// number them: the input lines' name and the game's key name of each.
struct MouseButtonNames {
    const char* line;
    const char* gameKey;
};
inline constexpr MouseButtonNames kMouseButtons[] = {{"left", "LeftMouseButton"},
                                                     {"right", "RightMouseButton"},
                                                     {"middle", "MiddleMouseButton"},
                                                     {"thumb", "ThumbMouseButton"},
                                                     {"thumb2", "ThumbMouseButton2"}};
inline constexpr int kMouseButtonCount = static_cast<int>(std::size(kMouseButtons));
// The game's names of the wheel turning up and down.
inline constexpr char kWheelUpKey[] = "MouseScrollUp";
inline constexpr char kWheelDownKey[] = "MouseScrollDown";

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
    // A button by its place in kMouseButtons.
    void MouseButton(int button, bool down);
    // Wheel steps, up for more than 0.
    void Wheel(float steps);
    void Key(const GameKey& key, bool down);
    // Text typed into the focused field; nowhere without a GUI.
    void Type(const std::string& utf8);
    // A gamepad button or axis, which the game alone gets.
    void Gamepad(const GameKey& key);
    // Real time passes at the window: the game's loop runs the ticks and
    // frames due in micros (a recorder writes it as the wait before the
    // next line).
    void PassTime(std::int64_t micros);

    // Runs the line of a panel button clicked, after the frame it was
    // clicked in; given to each GUI pass this input starts.
    std::function<void(const std::string& line)> panelLines;

private:
    // The game's key of one of its own names (a mouse button, the wheel).
    GameKey KeyOf(const char* name) const;

    Host& host_;
    std::unique_ptr<GuiPass> ownGui_;
    bool buttonOnGui_[kMouseButtonCount] = {};  // a button that went down on the GUI goes up there
};

}  // namespace host
