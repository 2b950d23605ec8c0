// The baseline for the settings page: a module whose page is Quellor's page
// built from Dear ImGui's stock widgets (a stock filtered and clipped key list
// over the same key names, the same checkboxes, buttons, texts and logo),
// under the same page name, drawn by the host in the same way. Its variable
// stockKeyList chooses the key list: 0 the best stock list, 1 the stock list
// that filters on every frame, 2 the library's plain Combo().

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
        list_ = std::make_unique<CVarWrapper>(variableManager->registerCvar("stockKeyList", "0"));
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
        switch (list_->getIntValue()) {
        case 0: StockKeyList("##keybind combo", &current_, keyNames_, listState_, StockFiltering::WhenTextChanges); break;
        case 1: StockKeyList("##keybind combo", &current_, keyNames_, listState_, StockFiltering::EveryFrame); break;
        default: PlainCombo("##keybind combo", &current_, keyNames_); break;
        }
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
    std::unique_ptr<CVarWrapper> list_;
    std::vector<std::string> keyNames_ = quellor::BindableKeyNames();
    std::unique_ptr<ImageWrapper> logo_;
    bool reenable_ = false;
    bool holdBack_ = false;
    int current_ = -1;
};

}  // namespace

PLUGINSDK_MODULE(StockPage, "StockPage", "1.0")
