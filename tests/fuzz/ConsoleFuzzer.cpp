// Coverage-guided fuzzing of the host with the real module loaded. An input
// is a sequence of lines: console lines and match lines as the sandbox host
// takes them, and a few GUI lines (below) that drive the settings page.
// Checked on every input, besides crashes, leaks and undefined behaviour:
// - every console line the module sends is one of its fixed texts, or a bind
//   or unbind of a bare key name: nothing from a value or an argument is
//   spliced into a command;
// - the module sends the game nothing but "ReadyUp";
// - the stored settings file always reads back without damage.
//
// GUI lines:  frame | click X Y | type TEXT | press combo|setkeybind|unbind|reenable|teammate

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include "GuiDriver.h"
#include "QuellorPage.h"
#include "Sandbox.h"

namespace {

constexpr std::size_t kMaxLines = 200;
constexpr int kMaxTicks = 50;  // the game time one input may play, in ticks of 0.1 s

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

bool RunGuiLine(const std::string& line, host::Host& host, std::unique_ptr<host::GuiDriver>& gui)
{
    const std::vector<std::string> words = host::SplitWords(line);
    const std::string& verb = words.front();
    if (verb != "frame" && verb != "click" && verb != "type" && verb != "press") return false;
    if (!gui) gui = std::make_unique<host::GuiDriver>(host);
    if (verb == "frame") {
        gui->Frame();
    } else if (verb == "click" && words.size() == 3) {
        gui->Click(ImVec2(std::strtof(words[1].c_str(), nullptr), std::strtof(words[2].c_str(), nullptr)));
    } else if (verb == "type" && line.size() > 5) {
        gui->TypeText(line.c_str() + 5);
    } else if (verb == "press" && words.size() == 2 && host.SettingsMenuOpen()) {
        gui->Frame();  // the page must have been drawn for its layout to be known
        const demo::QuellorPage page(gui->Pass());
        if (words[1] == "combo") gui->Click(page.KeyCombo());
        else if (words[1] == "setkeybind") gui->Click(page.SetKeybindButton());
        else if (words[1] == "unbind") gui->Click(page.UnbindButton());
        else if (words[1] == "reenable") gui->Click(page.ReenableCheckbox());
        else if (words[1] == "teammate") gui->Click(page.TeammateCheckbox());
    }
    return true;
}

// Lines the harness does not play: loading other files as modules would run
// whatever code they hold, and game time past a few seconds only makes
// inputs slow (a GUI draws 60 frames in every second of it). budgetTicks is
// the game time an input has left, in ticks.
bool Skipped(const std::vector<std::string>& words, int& budgetTicks)
{
    if (words.empty()) return true;
    if (words[0] == "load") return true;
    if (words.size() != 2 || (words[0] != "wait" && words[0] != "tick")) return false;
    const double ticks = words[0] == "wait" ? std::atof(words[1].c_str()) * 10.0 : std::atof(words[1].c_str());
    if (!(ticks <= budgetTicks)) return true;
    budgetTicks -= static_cast<int>(std::ceil(std::max(ticks, 1.0)));
    return false;
}

void CheckModuleCommands(const host::Record& record)
{
    static const std::regex allowed(
        "closemenu settings; openmenu quellorbind|closemenu quellorbind; openmenu settings|"
        "bind [A-Za-z0-9_]+ togglequellor|unbind [A-Za-z0-9_]+");
    for (const host::RecordEntry& entry : record.Entries()) {
        if (entry.module != "Quellor") continue;
        if (entry.kind == host::RecordKind::ConsoleCommand && !std::regex_match(entry.text, allowed))
            Fail("the module sent the console line \"" + entry.text + "\"");
        if (entry.kind == host::RecordKind::GameCommand && entry.text != "ReadyUp")
            Fail("the module sent the game \"" + entry.text + "\"");
    }
}

void CheckStoredSettings()
{
    host::Record record;
    host::SettingsStore store(TheGameFolder().Path() / "bakkesmod/cfg/config.cfg", record);
    store.Load();
    for (const std::string& report : record.Texts(host::RecordKind::Settings))
        if (report.rfind("read ", 0) != 0) Fail("the stored settings do not read back: " + report);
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
        host::Host& host = *sandbox->host;
        host::ScriptRunner& runner = *sandbox->runner;
        std::unique_ptr<host::GuiDriver> gui;

        const std::string input(reinterpret_cast<const char*>(data), size);
        std::size_t start = 0;
        int budgetTicks = kMaxTicks;
        for (std::size_t lines = 0; start < input.size() && lines < kMaxLines; ++lines) {
            std::size_t end = input.find('\n', start);
            if (end == std::string::npos) end = input.size();
            const std::string line = input.substr(start, end - start);
            start = end + 1;
            const std::vector<std::string> words = host::SplitWords(line);
            if (Skipped(words, budgetTicks)) continue;
            if (!RunGuiLine(line, host, gui)) runner.RunLine(line);
        }
        CheckModuleCommands(host.record);
        gui.reset();
    }
    CheckStoredSettings();
    return 0;
}
