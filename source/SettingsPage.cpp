// The plugin's page in the host's settings window.

#include <imgui.h>
#include <imgui_internal.h>

#include "GameEvents.h"
#include "KeyNames.h"
#include "Quellor.h"
#include "SearchableKeyCombo.h"

namespace {

// Draws a button continuing the current line at its automatic size, with its
// text on the line's baseline.
bool InlineButton(const char* label)
{
    return ImGui::ButtonEx(label, ImVec2(0.0f, 0.0f), ImGuiButtonFlags_AlignTextBaseLine);
}

}  // namespace

void Quellor::RenderSettings()
{
    // The checkboxes show the page's own copy of the two options, read once
    // on the first draw while the module is loaded; only clicks change them.
    static bool reenableAfterMatch = skipEnableVar->getBoolValue();
    static bool holdBackWhenShort = skipMissingVar->getBoolValue();

    // Position 0 is both the starting value and "F1", so the stored key is
    // looked up for as long as the selection stays there.
    if (selectedKeyIndex == 0)
        selectedKeyIndex = quellor::FindKeyIndex(keyNames, quellor::StoredKeyName(skipKeybindVar->getStringValue()));

    if (ImGui::Checkbox("Re-enable skipping when match ends", &reenableAfterMatch))
        skipEnableVar->setValue(reenableAfterMatch ? 1 : 0);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("For if you forget to toggle it back on");

    if (ImGui::Checkbox("Don't skip when teammate is missing", &holdBackWhenShort))
        skipMissingVar->setValue(holdBackWhenShort ? 1 : 0);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("To allow disconnected teammate to reconnect");

    ImGui::TextUnformatted("Press the Set Keybind button below to bind command togglequellor to a key:");

    if (SearchableKeyCombo(&selectedKeyIndex, keyNames))
        BindToggleKey(keyNames[static_cast<std::size_t>(selectedKeyIndex)]);

    ImGui::SameLine();
    if (InlineButton("Set Keybind"))
        gameAccess->Execute([this](GameWrapper* game) { StartKeyCapture(game); });

    ImGui::SameLine();
    if (InlineButton("Unbind") && selectedKeyIndex != -1) {
        const std::string selectedKey = keyNames[static_cast<std::size_t>(selectedKeyIndex)];
        skipKeybindVar->setValue(std::string("0"));
        variableManager->executeCommand("unbind " + selectedKey, true);
        ShowStatusToast("togglequellor is now unbound!", quellor::kStatusToastSeconds);
        selectedKeyIndex = -1;
    }

    ImGui::TextUnformatted(
        "The togglequellor keybind can be used to disable and enable autoskipping for that rare occasion that you dont "
        "want to skip the replay!");
    ImGui::Separator();

    // The logo sits a fixed distance above the window's bottom edge, however
    // much was drawn above it.
    ImGui::SetCursorPosY(ImGui::GetWindowHeight() - 65.0f);
    // Without a texture (no logo file, or a host that cannot show it) the
    // logo's place stays empty rather than drawing with a null texture.
    if (void* logoTexture = logoImage->GetImGuiTex()) {
        const Vector2F logoSize = logoImage->GetSizeF();
        ImGui::Image(logoTexture, ImVec2(logoSize.X, logoSize.Y), ImVec2(0, 0), ImVec2(1, 1), ImVec4(1, 1, 1, 1),
                     ImVec4(0, 0, 0, 0));
    }
    ImGui::TextUnformatted("v1.5 - made for everyone who would rather be playing than watching replays");
}

std::string Quellor::SettingsPageName() { return "Quellor"; }

void Quellor::AttachUiContext(std::uintptr_t context)
{
    ImGui::SetCurrentContext(reinterpret_cast<ImGuiContext*>(context));
}
