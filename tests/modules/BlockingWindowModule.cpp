// A module with a window of its own that keeps the keys from the game while
// it is open, shows as an overlay, and has a title.

#include <imgui.h>

#include <string>

#include "pluginsdk/ModuleExports.h"

namespace {

class BlockingWindow final : public BakkesMod::Plugin::BakkesModPlugin, public BakkesMod::Plugin::PluginWindow {
public:
    void DrawWindow() override
    {
        ImGui::Begin("Blocker");
        ImGui::TextUnformatted("Type here");
        ImGui::End();
    }
    std::string WindowMenuName() override { return "blocker"; }
    std::string WindowTitle() override { return "Notes"; }
    void AttachUiContext(std::uintptr_t context) override
    {
        ImGui::SetCurrentContext(reinterpret_cast<ImGuiContext*>(context));
    }
    bool BlocksGameInput() override { return true; }
    bool IsOverlayActive() override { return true; }
    void WindowOpened() override {}
    void WindowClosed() override {}
};

}  // namespace

PLUGINSDK_MODULE(BlockingWindow, "Blocker", "1.0")
