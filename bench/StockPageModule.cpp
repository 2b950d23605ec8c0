// The baseline for the settings page: a module whose page is Quellor's page
// built from Dear ImGui's stock widgets (the library's own Combo over the
// same key names, the same checkboxes, buttons, texts and logo), under the
// same page name, drawn by the host in the same way.

#include <imgui.h>
#include <imgui_internal.h>

#include <memory>
#include <string>
#include <vector>

#include "KeyNames.h"
#include "SmallModule.h"
#include "pluginsdk/ImageWrapper.h"

namespace {

class StockPage : public BakkesMod::Plugin::BakkesModPlugin, public BakkesMod::Plugin::PluginSettingsWindow {
public:
    void onLoad() override
    {
        // 1: the key list is the library's BeginCombo() with a text field and
        // an ImGuiTextFilter inside, the stock way to filter a list.
        filtered_ = std::make_unique<CVarWrapper>(variableManager->registerCvar("stockFilteredList", "0"));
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
        if (filtered_->getBoolValue())
            FilteredCombo();
        else
            ImGui::Combo(
                "##keybind combo", &current_,
                [](void* data, int index, const char** text) {
                    *text = (*static_cast<const std::vector<std::string>*>(data))[static_cast<std::size_t>(index)].c_str();
                    return true;
                },
                &keyNames_, static_cast<int>(keyNames_.size()), 20);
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
    void FilteredCombo()
    {
        const char* preview = current_ >= 0 ? keyNames_[static_cast<std::size_t>(current_)].c_str() : "Key List";
        if (!ImGui::BeginCombo("##keybind combo", preview, ImGuiComboFlags_HeightLarge)) return;
        if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
        filter_.Draw("##filter");
        for (int i = 0; i < static_cast<int>(keyNames_.size()); ++i) {
            const char* name = keyNames_[static_cast<std::size_t>(i)].c_str();
            if (!filter_.PassFilter(name)) continue;
            ImGui::PushID(i);
            if (ImGui::Selectable(name, i == current_)) current_ = i;
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }

    ImGuiTextFilter filter_;
    std::unique_ptr<CVarWrapper> filtered_;
    std::vector<std::string> keyNames_ = quellor::BindableKeyNames();
    std::unique_ptr<ImageWrapper> logo_;
    bool reenable_ = false;
    bool holdBack_ = false;
    int current_ = -1;
};

}  // namespace

SMALL_MODULE(StockPage, "StockPage")
