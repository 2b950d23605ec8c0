#pragma once
// Drives the host's GUI pass as a player would: mouse and keyboard through
// ImGuiIO across frames, each frame drawn by the host's game loop with no
// game time passing. Tests and the picture renderer use it.

#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "GuiPass.h"

namespace host {

class GuiDriver {
public:
    explicit GuiDriver(Host& host, ImVec2 displaySize = ImVec2(1280.0f, 720.0f));

    void Frame();
    void Frames(int count);
    void MoveMouse(ImVec2 position);  // and draw a frame
    // Press and release the left button at position, a frame each.
    void Click(ImVec2 position);
    void TypeText(const char* text);  // one frame
    void PressKey(ImGuiKey key);      // down for a frame, then up for one

    GuiPass& Pass() { return pass_; }
    const GuiPass& Pass() const { return pass_; }
    ImGuiContext* Context() const { return pass_.Context(); }
    ImGuiWindow* Window(const char* name) const;

private:
    Host& host_;
    GuiPass pass_;
};

}  // namespace host
