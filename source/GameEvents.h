#pragma once
// Names of the game functions and commands the plugin works with.

namespace quellor {

inline constexpr char kReplayStartEvent[] = "Function GameEvent_Soccar_TA.ReplayPlayback.ShouldPlayReplay";
inline constexpr char kMatchEndedEvent[] = "Function TAGame.GameEvent_Soccar_TA.EventMatchEnded";
inline constexpr char kKeyPressEvent[] = "Function TAGame.GameViewportClient_TA.HandleKeyPress";
inline constexpr char kSkipReplayCommand[] = "ReadyUp";
inline constexpr char kToggleCommand[] = "togglequellor";
inline constexpr char kLogoPath[] = "./bakkesmod/data/assets/quellor_logo.tga";
inline constexpr char kToastTexture[] = "quellor_logo";

inline constexpr float kToggleToastSeconds = 2.0f;
inline constexpr float kStatusToastSeconds = 5.0f;

}  // namespace quellor
