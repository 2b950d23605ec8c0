#pragma once
// The game's names, in one place for the host, the tests and the benchmarks:
// the functions the game runs (modules hook them by these names), the game
// commands it takes, and the host's own menu. A new game event starts here.

#include <string>

namespace host {

inline const std::string kReplayStartEvent = "Function GameEvent_Soccar_TA.ReplayPlayback.ShouldPlayReplay";
inline const std::string kMatchEndedEvent = "Function TAGame.GameEvent_Soccar_TA.EventMatchEnded";
inline const std::string kKeyPressEvent = "Function TAGame.GameViewportClient_TA.HandleKeyPress";

// The game command that ends the replay playing.
inline constexpr char kReadyUpCommand[] = "ReadyUp";

// The host's settings window, for "openmenu" and "closemenu".
inline constexpr char kSettingsMenu[] = "settings";

}  // namespace host
