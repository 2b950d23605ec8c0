/*
 * Sets the plugin up: the constructor fills the key list, and onLoad loads the logo, hooks the
 * replay start, registers the toggle command and creates the three settings. The handlers given to
 * the host here capture this and lead to methods defined elsewhere in the class.
 */
#include "Quellor.h"

#include "GameEvents.h"
#include "KeyNames.h"

// A namespace-scope const has internal linkage by default; this declaration makes it external, so
// the module's exported record can refer to it.
extern const char quellorMainSourcePath[];
const char quellorMainSourcePath[] = __FILE__;

Quellor::Quellor() : keyNames(quellor::BindableKeyNames()) {}

void Quellor::onLoad()
{
    const std::string logoPath = quellor::kLogoPath;

    logoImage = std::make_unique<ImageWrapper>(logoPath, false, false);
    logoImage->LoadForCanvas();
    gameAccess->LoadToastTexture(quellor::kToastTexture, logoPath);

    // Matches autoSkipEnabled starting as true: the first toggle then finds a hook to remove.
    gameAccess->HookEvent(quellor::kReplayStartEvent, [this](std::string) { HandleReplayStart(); });
    variableManager->registerNotifier(
        quellor::kToggleCommand, [this](std::vector<std::string> arguments) { ToggleAutoSkip(std::move(arguments)); },
        "Bind to Toggle Replay Skip", 0);

    // All three are text variables with "0" as their default, kept in the host's configuration.
    const auto registerSetting = [this](const char* name, const char* description) {
        return std::make_unique<CVarWrapper>(
            variableManager->registerCvar(name, "0", description, false, false, 0.0f, false, 0.0f, true));
    };
    skipKeybindVar = registerSetting("skipKeybind", "Toggle Quellor keybind");
    skipMissingVar = registerSetting("skipMissingCheckbox", "Don't skip when teammate is missing");
    skipEnableVar = registerSetting("skipEnableCheckbox", "Re-enable skipping when match ends");

    // Needs skipEnableVar to be assigned already. The handler hooks or unhooks the match end
    // according to the new value.
    skipEnableVar->addOnValueChanged([this](std::string oldValue, CVarWrapper variable) {
        OnReenableSettingChanged(std::move(oldValue), std::move(variable));
    });
}

// Registrations are withdrawn by the host when it unloads the module.
void Quellor::onUnload() {}

void Quellor::ShowStatusToast(const std::string& message, float seconds)
{
    gameAccess->Toast("Quellor", message, quellor::kToastTexture, seconds, 0, 290.0f, 60.0f);
}
