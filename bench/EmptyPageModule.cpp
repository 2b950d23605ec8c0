// A settings page that draws nothing: the frame every page costs, to take
// away from the pages measured against each other.

#include <imgui.h>

#include <string>

#include "pluginsdk/ModuleExports.h"

namespace {

class EmptyPage final : public BakkesMod::Plugin::BakkesModPlugin, public BakkesMod::Plugin::PluginSettingsWindow {
public:
    void RenderSettings() override {}
    std::string SettingsPageName() override { return "Quellor"; }
    void AttachUiContext(std::uintptr_t context) override
    {
        ImGui::SetCurrentContext(reinterpret_cast<ImGuiContext*>(context));
    }
};

}  // namespace

PLUGINSDK_MODULE(EmptyPage, "EmptyPage", "1.0")
