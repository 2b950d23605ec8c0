// Binding the toggle command to a key: from the key list, or by capturing the
// next key pressed in a small window of the plugin's own.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include <imgui.h>

#include "GameEvents.h"
#include "KeyNames.h"
#include "Quellor.h"

namespace {
constexpr char kCaptureWindowMenuName[] = "quellorbind";
}

void Quellor::BindToggleKey(std::string key)
{
    // Only bare key names ever reach a console line, so a stored value such
    // as "G; unbind F1" cannot run a second command.
    if (!quellor::IsBareKeyName(key)) return;

    // A name typed into the console as "G " still names G, which is bound:
    // compared and unbound without its blanks, it is not left bound behind.
    const std::string oldKey = quellor::StoredKeyName(skipKeybindVar->getStringValue());
    if (key == oldKey) return;

    std::string message = "togglequellor bound to " + key;
    if (oldKey != "0" && quellor::IsBareKeyName(oldKey)) {
        message += " and " + oldKey + " is now unbound";
        variableManager->executeCommand("unbind " + oldKey, true);
    }
    message += "!";

    skipKeybindVar->setValue(key);
    variableManager->executeCommand("bind " + key + " " + quellor::kToggleCommand, true);
    ShowStatusToast(message, quellor::kStatusToastSeconds);
}

void Quellor::StartKeyCapture(GameWrapper* /*game*/)
{
    variableManager->executeCommand("closemenu settings; openmenu quellorbind", true);
    gameAccess->HookEventWithCaller<ActorWrapper>(
        quellor::kKeyPressEvent,
        [this](ActorWrapper caller, void* params, std::string eventName) {
            OnKeyPressed(std::move(caller), params, std::move(eventName));
        });
}

void Quellor::OnKeyPressed(ActorWrapper /*caller*/, void* params, std::string /*eventName*/)
{
    // The pressed key's name index sits at byte offset 4 of the parameter block.
    std::int32_t nameIndex = -1;
    if (params != nullptr) std::memcpy(&nameIndex, static_cast<const unsigned char*>(params) + 4, sizeof nameIndex);
    const std::string keyName = gameAccess->GetFNameByIndex(nameIndex);

    const std::int32_t capturedIndex = quellor::FindKeyIndex(keyNames, keyName);
    variableManager->executeCommand("closemenu quellorbind; openmenu settings", true);
    gameAccess->UnhookEvent(quellor::kKeyPressEvent);

    // The bind runs when the host next runs what it was handed, and the
    // settings page draws meanwhile: until then it goes on showing the key
    // that is bound, which "Unbind" reaches. What the player does to the
    // binding in those frames comes after the key press and wins: an
    // "Unbind", a pick from the list, a value typed into the console. So the
    // bind goes ahead only where the stored key and the page's selection are
    // still what they were when the key came.
    const std::string storedWhenPressed = skipKeybindVar->getStringValue();
    const std::int32_t selectedWhenPressed = selectedKeyIndex;
    gameAccess->Execute([this, keyName, capturedIndex, storedWhenPressed, selectedWhenPressed](GameWrapper*) {
        if (capturedIndex < 0) {
            // A key outside the list is not bound; the player hears why, and
            // the page shows the key that is still bound, so that "Unbind"
            // reaches it.
            selectedKeyIndex = quellor::FindKeyIndex(keyNames, quellor::StoredKeyName(skipKeybindVar->getStringValue()));
            const std::string shownName = quellor::IsBareKeyName(keyName) ? keyName : std::string("This key");
            ShowStatusToast(shownName + " cannot be bound to togglequellor!", quellor::kStatusToastSeconds);
            return;
        }
        if (skipKeybindVar->getStringValue() != storedWhenPressed || selectedKeyIndex != selectedWhenPressed) return;
        selectedKeyIndex = capturedIndex;
        BindToggleKey(keyNames[static_cast<std::size_t>(capturedIndex)]);
    });
}

void Quellor::DrawWindow()
{
    constexpr float kFontScale = 1.6f;
    constexpr char kPrompt[] = "Press any key";

    // The window is 140 by 40 where its prompt fits. With a wider font (the
    // library's own default among them) it widens just enough to show the
    // whole prompt rather than cut it off.
    const ImGuiIO& io = ImGui::GetIO();
    const ImFont* font = ImGui::GetFont();
    const float fontSize = font->FontSize * font->Scale * io.FontGlobalScale * kFontScale;
    const float promptWidth = font->CalcTextSizeA(fontSize, FLT_MAX, 0.0f, kPrompt).x;
    const float width = std::max(140.0f, std::ceil(promptWidth + 2.0f * ImGui::GetStyle().WindowPadding.x));

    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f), ImGuiCond_Once,
                            ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(width, 40.0f), ImGuiCond_Once);
    ImGui::Begin("Set Keybind", &keyCaptureOpen, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize);
    ImGui::SetWindowFontScale(kFontScale);
    ImGui::TextUnformatted(kPrompt);
    ImGui::End();
}

std::string Quellor::WindowMenuName() { return kCaptureWindowMenuName; }
std::string Quellor::WindowTitle() { return ""; }
bool Quellor::BlocksGameInput() { return false; }
bool Quellor::IsOverlayActive() { return true; }
void Quellor::WindowOpened() { keyCaptureOpen = true; }
void Quellor::WindowClosed() { keyCaptureOpen = false; }
