#include "GuiPlayer.h"

#include <cstdio>
#include <cstdlib>

#include "Text.h"

namespace testsupport {

GuiPlayer::GuiPlayer(host::ScriptRunner& runner) : runner_(runner)
{
    Run("gui");
}

void GuiPlayer::Run(const std::string& line)
{
    std::string error;
    if (runner_.RunLine(line, &error)) return;
    // The player's own lines are well formed: one that is not is the
    // caller's mistake, and every result after it would mislead.
    std::fprintf(stderr, "GuiPlayer: the line %s was refused: %s\n", line.c_str(), error.c_str());
    std::abort();
}

void GuiPlayer::Frames(int count)
{
    Run("frame " + std::to_string(count));
}

void GuiPlayer::MoveMouse(ImVec2 position)
{
    Run(host::PositionLine("pointer", position.x, position.y));
    Frame();
}

void GuiPlayer::Click(ImVec2 position)
{
    MoveMouse(position);
    Run("click");
    Frames(2);
}

void GuiPlayer::TypeText(const std::string& text)
{
    Run("type " + host::QuoteText(text));
    Frame();
}

void GuiPlayer::PressKey(const std::string& key)
{
    Run("hold " + key);
    Frame();
    Run("release " + key);
    Frame();
}

ImGuiWindow* GuiPlayer::Window(const char* name) const
{
    ImGui::SetCurrentContext(Context());
    return ImGui::FindWindowByName(name);
}

}  // namespace testsupport
