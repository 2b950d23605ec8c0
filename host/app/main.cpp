// The sandbox host program: loads modules and plays a script of match and
// console lines, printing what happens.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "FrontEnds.h"
#include "GuiPass.h"
#include "Host.h"
#include "ProcessSignals.h"
#include "ProgramArguments.h"
#include "SandboxPanel.h"
#include "ScriptRunner.h"
#include "SessionRecorder.h"

namespace {

void PrintUsage(std::FILE* to)
{
    std::fprintf(to,
                 "usage: quellor-host [--game DIR] [--module FILE]... [--script FILE|-] [--gui [--frames N]]\n"
                 "                    [--render DIR] [--record FILE]\n"
                 "  --game DIR      the game folder (default: .); relative paths start there: those of\n"
                 "                  --module, --script and load lines, and the files modules read\n"
                 "  --module FILE   load a module before the script runs (may repeat)\n"
                 "  --script FILE   the lines to play; - reads standard input, which is also the\n"
                 "                  default when neither --gui nor --render is given\n"
                 "  --gui           then open the sandbox in a window (needs a display)\n"
                 "  --frames N      close the window after N frames\n"
                 "  --screenshot F  write the window's last frame to the PNG file F\n"
                 "  --render DIR    then render the README pictures into DIR, headless\n"
                 "  --record FILE   write, as the session goes, a script of everything that reaches the\n"
                 "                  host (script lines, the window's input, the game time between\n"
                 "                  them); --script FILE replays it headless to the same transcript\n"
                 "  --help          print this and exit\n"
                 "\n"
                 "A script line is a match line, an input line or a console line. Match lines:\n"
                 "%s"
                 "Anything else goes to the host's console, for example: togglequellor,\n"
                 "skipMissingCheckbox 1, bind G togglequellor, openmenu settings.\n",
                 host::kScriptVerbs);
}

// A text from outside (an argument, a file name), one line however it is made.
std::string OneLine(const std::string& text)
{
    std::string line;
    host::AppendOneLine(line, text);
    return line;
}

// Each entry is printed as it comes and not kept for the program's life.
void PrintEntry(const host::EntryLine& entry)
{
    std::string line = host::FormatEntry(entry);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    app::IgnoreFileSizeLimit();
    host::HostOptions options;
    std::vector<std::string> modules;
    std::string script;
    std::string renderFolder;
    bool gui = false;
    std::string screenshot;
    std::string recording;
    int frames = 0;
    const std::vector<std::string> arguments = app::ProgramArguments(argc, argv);
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == "--game" && hasValue) options.gameFolder = std::filesystem::u8path(arguments[++i]);
        else if (argument == "--module" && hasValue) modules.push_back(arguments[++i]);
        else if (argument == "--script" && hasValue) script = arguments[++i];
        else if (argument == "--render" && hasValue) renderFolder = arguments[++i];
        else if (argument == "--gui") gui = true;
        else if (argument == "--screenshot" && hasValue) screenshot = arguments[++i];
        else if (argument == "--frames" && hasValue) frames = std::atoi(arguments[++i].c_str());
        else if (argument == "--record" && hasValue) recording = arguments[++i];
        else if (argument == "--help" || argument == "-h") {
            PrintUsage(stdout);
            return 0;
        } else {
            std::fprintf(stderr, "quellor-host: unknown option or missing value: %s\n", OneLine(argument).c_str());
            PrintUsage(stderr);
            return 2;
        }
    }

    // Printing starts with the host's first record, so that what it reports
    // while it starts (the stored settings) is shown too.
    options.transcript = PrintEntry;
    host::Host host(options);
    host::ScriptRunner runner(host);

    int failedModules = 0;
    for (const std::string& module : modules) {
        if (!host.modules.Load(std::filesystem::u8path(module))) ++failedModules;
    }

    if (script.empty() && !gui && renderFolder.empty()) script = "-";
    std::ifstream file;
    if (!script.empty() && script != "-") {
        const std::filesystem::path scriptFile = std::filesystem::u8path(script);
        file.open(scriptFile.is_relative() ? options.gameFolder / scriptFile : scriptFile);
        if (!file) {
            std::fprintf(stderr, "quellor-host: cannot read %s\n", OneLine(script).c_str());
            return 2;
        }
    }
    std::ofstream recordFile;
    std::unique_ptr<host::SessionRecorder> recorder;
    if (!recording.empty()) {
        recordFile.open(std::filesystem::u8path(recording), std::ios::binary | std::ios::trunc);
        if (!recordFile) {
            std::fprintf(stderr, "quellor-host: cannot write %s\n", recording.c_str());
            return 2;
        }
        recorder = std::make_unique<host::SessionRecorder>(host.loop, recordFile);
        std::string replay = "replay: quellor-host";
        for (const std::string& module : modules) replay += " --module " + module;
        recorder->Note(replay + " --script FILE, in a game folder whose stored settings are as they were when this began");
        runner.SetRecorder(recorder.get());
    }

    // The GUI pass runs from the first line when a GUI was asked for or the
    // script acts on one, so that frames, menus and the page act while the
    // script runs; the window then goes on with the same pass. A script read
    // from standard input starts it at its first line that needs it.
    bool guiLines = false;
    std::string line;
    if (file.is_open()) {
        while (!guiLines && std::getline(file, line)) guiLines = host::ScriptRunner::NeedsGui(line);
        file.clear();
        file.seekg(0);
    }
    if (gui) runner.RunLine("gui panel");
    else if (guiLines || !renderFolder.empty()) runner.RunLine("gui");
    // What the panel's buttons and console line did goes into the recording
    // as notes beside the clicks and keys that did it.
    host::GuiPass* screen = runner.Input().Gui();
    if (recorder && screen) screen->Panel().onAction = [&recorder](const std::string& what) { recorder->Note(what); };

    std::istream& input = script == "-" ? std::cin : file;
    int badLines = 0;
    while (!script.empty() && std::getline(input, line)) {
        if (!runner.RunLine(line)) ++badLines;
    }

    std::string error;
    if (gui) {
        // Interrupted, the window closes after its frame and the host unloads
        // its modules as usual.
        app::OnEndRequest(app::RequestWindowClose);
    }
    if (gui && !app::RunWindow(runner, frames, screenshot, &error)) {
        std::fprintf(stderr, "quellor-host: %s\n", error.c_str());
        return 3;
    }
    if (!renderFolder.empty()) {
        const auto pictures = app::RenderPictures(host, std::filesystem::u8path(renderFolder), &error);
        if (pictures.empty()) {
            std::fprintf(stderr, "quellor-host: no pictures: %s\n", error.c_str());
            return 3;
        }
        for (const auto& picture : pictures) std::printf("picture   %s\n", host::PathText(picture).c_str());
    }
    runner.SetRecorder(nullptr);
    if (screen) screen->Panel().onAction = nullptr;
    if (recorder) recorder->Finish();
    host.modules.UnloadAll();
    std::printf("-- %d bad line(s), %d module(s) refused\n", badLines, failedModules);
    return failedModules == 0 ? 0 : 1;
}
