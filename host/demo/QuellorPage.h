#pragma once
// Where Quellor's settings page puts its widgets, worked out from where the
// host began the page and from the context's style, as a player finds them
// on the screen. The tests, the benchmarks and the README pictures click
// them; the host itself knows no module's page.

#include <imgui.h>

#include "GuiPass.h"

namespace demo {

class QuellorPage {
public:
    // The settings window must be open with Quellor's page drawn at least
    // once; pass must outlive the page.
    explicit QuellorPage(const host::GuiPass& pass) : pass_(pass) {}

    ImVec2 ReenableCheckbox() const { return CheckboxCenter(0); }
    ImVec2 TeammateCheckbox() const { return CheckboxCenter(1); }
    ImVec2 KeyCombo() const;
    ImVec2 SetKeybindButton() const;
    ImVec2 UnbindButton() const;
    float KeyComboRowY() const;

private:
    ImVec2 CheckboxCenter(int row) const;
    float ComboWidth() const;
    float ButtonWidth(const char* label) const;

    const host::GuiPass& pass_;
};

}  // namespace demo
