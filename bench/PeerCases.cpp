// Replay starts and load cycles, each of Quellor against the peer, the
// simplest module that skips replays, loaded by the same kind of host.

#include <string>
#include <vector>

#include "BenchCase.h"
#include "BenchSandbox.h"
#include "Cases.h"

namespace bench {

namespace {

// ---- Replay starts: every iteration a goal, whose replay starts and the
// game asks whether to play it; the module's "ReadyUp" ends it. Each case
// then checks, from the game's facts, that its replays went as meant.

// Whether the last replay was skipped at once, and none plays on.
bool EveryReplaySkipped(const host::Host& host)
{
    const host::ReplayOutcome* replay = host.game().LastReplay();
    return replay && replay->skipped && replay->playedSeconds == 0.0 && !host.game().ReplayPlaying();
}

// ticksAfter: game time let pass after each goal, unmeasured, for a replay
// that plays on to end before the next goal.
void ReplayStarts(benchmark::State& state, BenchSandbox& sandbox, bool skipped, int ticksAfter = 0)
{
    const std::vector<std::string> after = {"tick " + std::to_string(ticksAfter)};
    // As in a host that has run for a while: its record holds as many
    // entries as it keeps, and a new one takes the place of the oldest.
    for (int i = 0; i < 1000; ++i) {
        sandbox.Play({"goal blue"});
        if (ticksAfter > 0) sandbox.Play(after);
    }
    const long before = sandbox.host->game().ReplayCount();
    bool asMeant = true;
    {
        Measured measured(state);
        for (auto _ : state) {
            sandbox.Play({"goal blue"});
            Measured::Paused paused(measured);
            asMeant = asMeant && EveryReplaySkipped(*sandbox.host) == skipped;
            if (ticksAfter > 0) sandbox.Play(after);
        }
    }
    if (sandbox.host->game().ReplayCount() - before != static_cast<long>(state.iterations()))
        state.SkipWithError("not every goal started a replay");
    else if (!asMeant)
        state.SkipWithError(skipped ? "a replay was not skipped" : "a replay was skipped");
}

void ReplayStartOptionOn3v3(benchmark::State& state)
{
    Quellor().Play({"skipMissingCheckbox 1"});
    ReplayStarts(state, Quellor(), true);
    Quellor().Play({"skipMissingCheckbox 0"});
}

// A teammate missing: no "ReadyUp", a toast instead; each replay plays out
// before the next goal.
void ReplayStartTeamShort(benchmark::State& state)
{
    BenchSandbox& sandbox = Quellor();
    sandbox.Play({"skipMissingCheckbox 1", "leave Blue1"});
    const int replayTicks = static_cast<int>(sandbox.host->game().Options().replaySeconds / sandbox.host->game().Options().tickSeconds) + 1;
    ReplayStarts(state, sandbox, false, replayTicks);
    // Its toasts leave the screen as a player sees them go, once their
    // display time has passed; left there, they would be drawn in every page
    // frame after, which the stock page's frames do not draw.
    sandbox.Play({"join Blue1 blue", "skipMissingCheckbox 0", "wait 6"});
}

// ---- Loading: load, onLoad and unload, by the host's lines.

// In the module's own sandbox: a module is one instance per process, so no
// second host may load it while the first holds it.
void LoadCycles(benchmark::State& state, BenchSandbox& sandbox, const char* moduleFile, const char* name)
{
    const std::vector<std::string> load = {std::string("load ") + moduleFile};
    const std::vector<std::string> unload = {std::string("unload ") + name};
    sandbox.Play(unload);
    {
        Measured measured(state);
        for (auto _ : state) {
            sandbox.Play(load);
            sandbox.Play(unload);
        }
    }
    sandbox.Play(load);
    sandbox.gui->Frames(3);
}

}  // namespace

void RegisterReplayCases()
{
    const CaseOptions replays{0, 2000};
    AddCase("ReplayStartPeer", [](benchmark::State& state) { ReplayStarts(state, Peer(), true); }, replays);
    AddCase("ReplayStartOptionOff", [](benchmark::State& state) { ReplayStarts(state, Quellor(), true); }, replays);
    AddCase("ReplayStartOptionOn3v3", ReplayStartOptionOn3v3, replays);
    // Each iteration lets a replay play out, unmeasured: a fixed count.
    AddCase("ReplayStartTeamShort", ReplayStartTeamShort, CaseOptions{2000, 200});
}

void RegisterLoadCases()
{
    const CaseOptions loads{0, 5};
    AddCase("LoadCyclePeer", [](benchmark::State& state) { LoadCycles(state, Peer(), PEER_MODULE_FILE, "Peer"); }, loads);
    AddCase("LoadCycleQuellor",
            [](benchmark::State& state) { LoadCycles(state, Quellor(), QUELLOR_MODULE_FILE, "Quellor"); }, loads);
}

}  // namespace bench
