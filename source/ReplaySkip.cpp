// The replay-start decision, the toggle command and the match-end re-enable.

#include "GameEvents.h"
#include "Quellor.h"

namespace {

// Whether the local player's team has as many players as a full team. Every
// step works on null game objects too. Without the local player's controller
// or record its team number reads 0, blue: with a game on, the blue players
// present are counted, short of a full team unless others fill it, and the
// replay plays with the toast. Without a game no player is counted and the
// maximum team size reads 0, so the team counts as full and the replay is
// skipped as with the option off.
bool LocalTeamIsFull(GameWrapper& game)
{
    const std::uint8_t localTeam = game.GetPlayerController().GetPRI().GetTeamNum();

    ServerWrapper gameState = game.GetCurrentGameState();
    ArrayWrapper<PriWrapper> players = gameState.GetPRIs();
    std::int32_t teamPlayers = 0;
    // The list is asked for its length before every step: it is the game's
    // live list, and asking is a read of one of its fields.
    for (std::int32_t i = 0; i < players.Count(); ++i) {
        if (players.Get(i).GetTeamNum() == localTeam) ++teamPlayers;
    }
    return !(teamPlayers < gameState.GetMaxTeamSize());
}

}  // namespace

void Quellor::HandleReplayStart()
{
    // The host runs no hooked handler before onLoad has registered the
    // variable; should one come anyway, it skips as with the option off.
    const bool holdBackWhenShort = skipMissingVar && skipMissingVar->getBoolValue();
    if (!holdBackWhenShort || LocalTeamIsFull(*gameAccess)) {
        gameAccess->ExecuteUnrealCommand(quellor::kSkipReplayCommand);
        return;
    }
    ShowStatusToast("Not skipping because teammate is missing!", quellor::kStatusToastSeconds);
}

void Quellor::HandleReplayStartUnchecked()
{
    gameAccess->ExecuteUnrealCommand(quellor::kSkipReplayCommand);
}

void Quellor::ToggleAutoSkip(std::vector<std::string> /*arguments*/)
{
    autoSkipEnabled = !autoSkipEnabled;
    if (!autoSkipEnabled) {
        gameAccess->UnhookEvent(quellor::kReplayStartEvent);
        ShowStatusToast("Auto Skipping is now disabled!", quellor::kToggleToastSeconds);
        return;
    }
    gameAccess->ExecuteUnrealCommand(quellor::kSkipReplayCommand);
    ShowStatusToast("Auto Skipping is now enabled!", quellor::kToggleToastSeconds);
    gameAccess->HookEvent(quellor::kReplayStartEvent, [this](std::string) { HandleReplayStart(); });
}

void Quellor::OnReenableSettingChanged(std::string /*oldValue*/, CVarWrapper variable)
{
    if (variable.getBoolValue()) {
        gameAccess->HookEvent(quellor::kMatchEndedEvent, [this](std::string) { ReenableAfterMatch(); });
    } else {
        gameAccess->UnhookEvent(quellor::kMatchEndedEvent);
    }
}

void Quellor::ReenableAfterMatch()
{
    if (autoSkipEnabled) return;
    ShowStatusToast("Auto Skipping is re-enabled!", quellor::kStatusToastSeconds);
    gameAccess->HookEvent(quellor::kReplayStartEvent, [this](std::string) { HandleReplayStartUnchecked(); });
    autoSkipEnabled = true;
}
