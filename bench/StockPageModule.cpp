// The baseline for the settings page: a module whose page is Quellor's page
// built from Dear ImGui's stock widgets (the library's combo with a stock
// filter over the same key names, the same checkboxes, buttons, texts and
// logo), under the same page name, drawn by the host in the same way.

#include <imgui.h>
#include <imgui_internal.h>

#include <memory>
#include <string>
#include <vector>

#include "KeyNames.h"
#include "pluginsdk/ModuleExports.h"
#include "StockKeyList.h"
#include "pluginsdk/ImageWrapper.h"

namespace {

class StockPage final : public BakkesMod::Plugin::BakkesModPlugin, public BakkesMod::Plugin::PluginSettingsWindow {
public:
    void onLoad() override
    {
        logo_ = std::make_unique<ImageWrapper>("./bakkesmod/data/assets/quellor_logo.tga", false, false);
        logo_->LoadForCanvas();
    }

    void RenderSettings() override
    {
        ImGui::Checkbox("Re-enable skipping when match ends", &reenable_);
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("For if you forget to toggle it back on");
        ImGui::Checkbox("Don't skip when teammate is missing", &holdBack_);
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("To allow disconnected teammate to reconnect");
        ImGui::TextUnformatted("Press the Set Keybind button below to bind command togglequellor to a key:");
        StockKeyList("##keybind combo", &current_, keyNames_, listState_);
        ImGui::SameLine();
        ImGui::ButtonEx("Set Keybind", ImVec2(0, 0), ImGuiButtonFlags_AlignTextBaseLine);
        ImGui::SameLine();
        ImGui::ButtonEx("Unbind", ImVec2(0, 0), ImGuiButtonFlags_AlignTextBaseLine);
        ImGui::TextUnformatted("The togglequellor keybind can be used to disable and enable autoskipping for that "
                               "rare occasion that you dont want to skip the replay!");
        ImGui::Separator();
        ImGui::SetCursorPosY(ImGui::GetWindowHeight() - 65.0f);
        if (void* texture = logo_->GetImGuiTex()) {
            const Vector2F size = logo_->GetSizeF();
            ImGui::Image(texture, ImVec2(size.X, size.Y));
        }
        ImGui::TextUnformatted("v1.5 - made for everyone who would rather be playing than watching replays");
    }
    std::string SettingsPageName() override { return "Quellor"; }
    void AttachUiContext(std::uintptr_t context) override
    {
        ImGui::SetCurrentContext(reinterpret_cast<ImGuiContext*>(context));
    }

private:
    StockKeyListState listState_;
    std::vector<std::string> keyNames_ = quellor::BindableKeyNames();
    std::unique_ptr<ImageWrapper> logo_;
    bool reenable_ = false;
    bool holdBack_ = false;
    int current_ = -1;
};

}  // namespace

PLUGINSDK_MODULE(StockPage, "StockPage", "1.0")
