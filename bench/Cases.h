#pragma once
// The benchmark's cases, by what they measure; each function registers its
// cases (BenchCase.h), and main calls them in the order below, the order
// they run in. Their names are what the summary's ratios compare.

namespace bench {

// Replay starts, Quellor's against the peer's.
void RegisterReplayCases();
// Frames of the settings page: Quellor's, the stock page's and an empty one.
void RegisterPageCases();
// The key list alone, on a context of its own, at the game's 128 names.
void RegisterListCases();
// Load, onLoad and unload, Quellor's against the peer's.
void RegisterLoadCases();
// Saves of the stored settings.
void RegisterSaveCases();

}  // namespace bench
