// Replay starts and load cycles, each of Quellor against the peer, the
// simplest module that skips replays, loaded by the same kind of host.

#include <cstdlib>

#include "BenchCase.h"
#include "BenchSandbox.h"
#include "Cases.h"

namespace bench {

namespace {

// ---- Replay starts: every iteration a replay starts and the game asks
// whether to play it; the module's "ReadyUp" ends it.

void ReplayStarts(benchmark::State& state, BenchSandbox& sandbox)
{
    // As in a host that has run for a while: its record holds as many
    // entries as it keeps, and a new one takes the place of the oldest.
    host::ScriptRunner& runner = *sandbox.sandbox->runner;
    for (int i = 0; i < 1000; ++i) runner.RunLine("replay");
    Measured measured(state);
    for (auto _ : state) runner.RunLine("replay");
}

void ReplayStartOptionOn3v3(benchmark::State& state)
{
    Quellor().Play({"skipMissingCheckbox 1"});
    ReplayStarts(state, Quellor());
    Quellor().Play({"skipMissingCheckbox 0"});
}

// A teammate missing: no "ReadyUp", a toast instead.
void ReplayStartTeamShort(benchmark::State& state)
{
    BenchSandbox& sandbox = Quellor();
    sandbox.Play({"skipMissingCheckbox 1", "leave Blue1"});
    ReplayStarts(state, sandbox);
    // The last replay plays out, and its toasts leave the screen as a
    // player sees them go, once their display time has passed; left there,
    // they would be drawn in every page frame after, which the stock page's
    // frames do not draw.
    sandbox.Play({"join Blue1 blue", "skipMissingCheckbox 0", "wait 6"});
    sandbox.host->ForgetRecord();
}

// ---- Loading: load, onLoad, unload.

// In the module's own sandbox: a module is one instance per process, so no
// second host may load it while the first holds it.
void LoadCycles(benchmark::State& state, BenchSandbox& sandbox, const char* moduleFile, const char* name)
{
    host::ScriptRunner& runner = *sandbox.sandbox->runner;
    const std::string load = std::string("load ") + moduleFile;
    const std::string unload = std::string("unload ") + name;
    runner.RunLine(unload);
    {
        Measured measured(state);
        for (auto _ : state) {
            if (!runner.RunLine(load)) std::abort();
            runner.RunLine(unload);
        }
    }
    if (!runner.RunLine(load)) std::abort();
    sandbox.gui->Frames(3);
}

}  // namespace

void RegisterReplayCases()
{
    const CaseOptions replays{0, 2000};
    AddCase("ReplayStartPeer", [](benchmark::State& state) { ReplayStarts(state, Peer()); }, replays);
    AddCase("ReplayStartOptionOff", [](benchmark::State& state) { ReplayStarts(state, Quellor()); }, replays);
    AddCase("ReplayStartOptionOn3v3", ReplayStartOptionOn3v3, replays);
    AddCase("ReplayStartTeamShort", ReplayStartTeamShort, replays);
}

void RegisterLoadCases()
{
    const CaseOptions loads{0, 5};
    AddCase("LoadCyclePeer", [](benchmark::State& state) { LoadCycles(state, Peer(), PEER_MODULE_FILE, "Peer"); }, loads);
    AddCase("LoadCycleQuellor",
            [](benchmark::State& state) { LoadCycles(state, Quellor(), QUELLOR_MODULE_FILE, "Quellor"); }, loads);
}

}  // namespace bench
