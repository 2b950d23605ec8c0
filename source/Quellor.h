/*
 * Declares the plugin object, which is at once the host's plugin, its settings page and its
 * key-capture window. Host events and the toggle command change autoSkipEnabled and the replay
 * hook, while the settings and the capture window change the bound key. These paths share the
 * members below, and onLoad must run before the key-binding methods, which use the setting
 * pointers unchecked.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pluginsdk/CVarWrapper.h"
#include "pluginsdk/ImageWrapper.h"
#include "pluginsdk/PluginInterfaces.h"

// Skips the goal replay: whenever the game asks whether to play one, the
// plugin answers "ReadyUp".
class Quellor : public BakkesMod::Plugin::BakkesModPlugin,
                public BakkesMod::Plugin::PluginSettingsWindow,
                public BakkesMod::Plugin::PluginWindow {
public:
    Quellor();

    // Load sequence and skipping.
    void onLoad() override;
    void onUnload() override;
    void HandleReplayStart();
    void HandleReplayStartUnchecked();
    // Turning skipping on also sends the skip command at once, so a replay already playing need
    // not wait for the next event.
    void ToggleAutoSkip(std::vector<std::string> arguments);
    void OnReenableSettingChanged(std::string oldValue, CVarWrapper variable);
    void ReenableAfterMatch();

    // Settings page.
    void RenderSettings() override;
    std::string SettingsPageName() override;
    void AttachUiContext(std::uintptr_t context) override;

    // Key binding and the key-capture window.
    void BindToggleKey(std::string key);
    void StartKeyCapture(GameWrapper* game);
    void DrawWindow() override;
    std::string WindowMenuName() override;
    std::string WindowTitle() override;
    bool BlocksGameInput() override;
    bool IsOverlayActive() override;
    void WindowOpened() override;
    void WindowClosed() override;

    // Kept in step with the replay-start hook: true while it is installed.
    bool autoSkipEnabled = true;
    // Position in keyNames, or -1 after a capture is refused while the stored key is not in the
    // list.
    std::int32_t selectedKeyIndex = 0;
    std::unique_ptr<CVarWrapper> skipEnableVar;
    std::unique_ptr<CVarWrapper> skipKeybindVar;
    std::unique_ptr<CVarWrapper> skipMissingVar;
    std::unique_ptr<ImageWrapper> logoImage;
    std::vector<std::string> keyNames;
    bool keyCaptureOpen = false;

private:
    // Unhooks the key event on its first call, so one capture takes one key.
    void OnKeyPressed(ActorWrapper caller, void* params, std::string eventName);
    void ShowStatusToast(const std::string& message, float seconds);
};
