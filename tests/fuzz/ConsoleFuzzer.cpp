// Coverage-guided fuzzing of the host with the real module loaded. An input
// is what a recorded session holds: script lines (match lines, input lines,
// console lines), run one by one by the script runner, the way the program
// runs a script; input lines reach the GUI through the player's input path.
// Checked on every input, besides crashes, leaks and undefined behaviour:
// - every console line the module sends is one of its fixed texts, or a bind
//   or unbind of a bare key name: nothing from a value or an argument is
//   spliced into a command;
// - the module sends the game nothing but "ReadyUp";
// - the stored settings file always reads back without damage.
// The dictionary it is run with is made from the language's own tables
// (FuzzDictionary.cpp).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

#include "Sandbox.h"

namespace {

constexpr std::size_t kMaxLines = 200;
// The game time and frames one input may play: a GUI draws 60 frames in
// every second of game time, and past a few seconds an input only runs slowly.
constexpr double kMaxSeconds = 5.0;
constexpr long kMaxFrames = 300;

// One game folder for the whole run; each input starts without stored settings.
const testsupport::GameFolder& TheGameFolder()
{
    static const testsupport::GameFolder folder;
    return folder;
}

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what.c_str());
    std::abort();
}

// Lines the harness does not play: a load line would run whatever code the
// file holds, and game time or frames past the input's budget only make
// inputs slow.
bool Skipped(const std::vector<std::string>& words, double& secondsLeft, long& framesLeft)
{
    if (words.empty()) return false;
    if (words[0] == "load") return true;
    const bool counted = words[0] == "wait" || words[0] == "tick" || words[0] == "frame";
    if (!counted || words.size() > 2) return false;
    // A bare tick or frame is one; nothing gives the budget back.
    const double amount = words.size() == 2 ? std::max(0.0, std::atof(words[1].c_str())) : 1.0;
    if (words[0] == "frame") {
        if (!(amount <= static_cast<double>(framesLeft))) return true;
        framesLeft -= static_cast<long>(amount);
        return false;
    }
    const double seconds = words[0] == "wait" ? amount : amount * 0.1;
    if (!(seconds <= secondsLeft)) return true;
    secondsLeft -= std::max(seconds, 0.1);
    return false;
}

// What the module sent, read from the record's subjects: the command lines
// and game commands as they were sent.
void CheckModuleCommands(const host::Record& record)
{
    static const std::regex allowed(
        "closemenu settings; openmenu quellorbind|closemenu quellorbind; openmenu settings|"
        "bind [A-Za-z0-9_]+ togglequellor|unbind [A-Za-z0-9_]+");
    for (const host::RecordEntry& entry : record.Entries()) {
        if (entry.module != "Quellor") continue;
        if (entry.kind == host::RecordKind::ConsoleCommand && !std::regex_match(entry.subject, allowed))
            Fail("the module sent the console line \"" + entry.subject + "\"");
        if (entry.kind == host::RecordKind::GameCommand && entry.subject != "ReadyUp")
            Fail("the module sent the game \"" + entry.subject + "\"");
    }
}

void CheckStoredSettings()
{
    host::Record record;
    host::SettingsStore store(TheGameFolder().Path() / "bakkesmod/cfg/config.cfg", record);
    store.Load();
    if (!store.SavingEnabled() || store.DamagedLines() != 0)
        Fail("the stored settings do not read back: " + std::to_string(store.DamagedLines()) + " damaged line(s)");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::filesystem::remove_all(TheGameFolder().Path() / "bakkesmod/cfg");
    {
        const auto sandbox = testsupport::SandboxBuilder()
                                 .InFolder(TheGameFolder())
                                 .WithOptions([](host::HostOptions& options) {
                                     // The module's coverage counters stay registered with the fuzzer.
                                     options.testing.keepModulesMapped = true;
                                 })
                                 .Build();
        if (!sandbox->module) Fail("the module did not load: " + sandbox->loadError);
        host::ScriptRunner& runner = *sandbox->runner;

        const std::string input(reinterpret_cast<const char*>(data), size);
        std::istringstream lines(input);
        std::string line;
        double secondsLeft = kMaxSeconds;
        long framesLeft = kMaxFrames;
        for (std::size_t count = 0; count < kMaxLines && host::ReadScriptLine(lines, line); ++count) {
            if (!Skipped(host::SplitWords(line), secondsLeft, framesLeft)) runner.RunLine(line);
        }
        CheckModuleCommands(sandbox->host->record());
    }
    CheckStoredSettings();
    return 0;
}
