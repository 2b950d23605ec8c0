// The sandbox host program: loads modules and plays a script of match and
// console lines, printing what happens.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "Text.h"
#include "FrontEnds.h"
#include "GuiPass.h"
#include "Host.h"
#include "ProcessSignals.h"
#include "ProgramArguments.h"
#include "RecordingFile.h"
#include "SandboxPanel.h"
#include "ScriptRunner.h"
#include "SessionRecorder.h"

namespace {

// The exit status: 2 alone when nothing ran, otherwise the sum of what
// went wrong, each failure its own bit.
enum ExitCode {
    kAllWell = 0,
    kModuleRefused = 1,
    kNothingRan = 2,
    kBadLines = 4,
    kSettingsNotSaved = 8,
    kRecordingCut = 16,
    kFrontEndFailed = 32,
};

void PrintUsage(std::FILE* to)
{
    std::fprintf(to,
                 "usage: quellor-host [--game DIR] [--module FILE]... [--script FILE|-] [--record FILE]\n"
                 "                    [--gui [--frames N] [--screenshot FILE]] [--render DIR]\n"
                 "  --game DIR        the game folder (default: .). Every relative path starts there:\n"
                 "                    those of the options below, of load lines, and the files modules read\n"
                 "  --module FILE     load a module before the script runs (may repeat): a load line,\n"
                 "                    recorded as one\n"
                 "  --script FILE     the lines to play; - reads standard input, which is also the\n"
                 "                    default when neither --gui nor --render is given\n"
                 "  --record FILE     write, as the session goes, a script of everything that reaches the\n"
                 "                    host (script lines, the window's input, the game time between\n"
                 "                    them); --script FILE alone replays it headless to the same\n"
                 "                    transcript, in a game folder whose stored settings are as its\n"
                 "                    first lines say. It may not be the script itself\n"
                 "  --gui             then open the sandbox in a window (needs a display)\n"
                 "  --frames N        close the window after N frames\n"
                 "  --screenshot FILE write the window's last frame to the PNG file FILE\n"
                 "  --render DIR      then play the picture script of each loaded module (its file's\n"
                 "                    name with .pictures.txt for its extension), its pictures going\n"
                 "                    into DIR; the stored settings are read but not written this run\n"
                 "  --help            print this and exit\n"
                 "\n"
                 "A script line is a match line, an input line or a console line. Match lines:\n"
                 "%s"
                 "Anything else goes to the host's console, for example: togglequellor,\n"
                 "skipMissingCheckbox 1, bind G togglequellor, openmenu settings.\n"
                 "\n"
                 "Exit status: 0 when everything ran and was kept; 2 for bad usage or a file that\n"
                 "could not be opened before anything ran; otherwise the sum of\n"
                 "  1  a --module was refused\n"
                 "  4  a script line was bad, or the console refused one\n"
                 "  8  the stored settings could not be saved: what the session changed is not kept\n"
                 "  16 the recording could not be written to its end\n"
                 "  32 the window could not be opened, or a picture could not be made (with --render:\n"
                 "     no picture script, or a line of it that did not run)\n",
                 host::ScriptHelp().c_str());
}

// A text from outside (an argument, a file name), one line however it is made.
std::string OneLine(const std::string& text)
{
    std::string line;
    host::AppendOneLine(line, text);
    return line;
}

// The transcript as the program prints it: the entries a script line (or a
// frame of the window) made go out together once it has run, in one write,
// rather than a system call an entry; everything made before the line
// running is out, whenever the program is stopped. Nothing is kept for the
// program's life.
class Transcript {
public:
    void Add(const host::RecordEntry& entry)
    {
        pending_ += host::FormatEntry(entry);
        pending_ += '\n';
    }
    void Flush()
    {
        if (!pending_.empty()) std::fwrite(pending_.data(), 1, pending_.size(), stdout);
        std::fflush(stdout);
        pending_.clear();
    }

private:
    std::string pending_;
};

// Whether a script line is a picture line.
bool IsPictureLine(const std::string& line)
{
    const std::vector<std::string> words = host::SplitWords(host::Trim(line));
    return !words.empty() && words.front() == "picture";
}

// Whether a text can be a script line's word: it holds no line break.
bool IsOneLine(const std::string& text)
{
    return text.find_first_of("\r\n") == std::string::npos;
}

// Whether both name the same existing file, however they are spelled (a
// link, a relative and an absolute path, a hard link).
bool SameFile(const std::filesystem::path& one, const std::filesystem::path& other)
{
    std::error_code status;
    return std::filesystem::equivalent(one, other, status) && !status;
}

// What the stored settings held as the host started, as notes: a recording
// replays to the same transcript only in a game folder that holds the same.
void NoteStoredSettings(host::SessionRecorder& recorder, const host::SettingsStore& settings)
{
    const std::string& text = settings.LoadedText();
    if (text.empty()) {
        recorder.Note("no stored settings when this began (" + host::PathText(settings.File()) + ")");
        return;
    }
    recorder.Note("the stored settings when this began (" + host::PathText(settings.File()) + "):");
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        recorder.Note("    " + text.substr(start, end - start));
        start = end + 1;
    }
}

// The picture script of each loaded module, played with its pictures going
// into folder; false, said on standard error, when there is none, the folder
// cannot be made, or a line of it did not run.
bool RenderPictures(host::ScriptRunner& runner, app::HeadlessPictures& pictures, const std::filesystem::path& folder,
                    std::filesystem::path& pictureFolder, Transcript& transcript)
{
    std::vector<std::filesystem::path> scripts;
    std::string lookedFor;
    for (const auto& module : runner.GetHost().modules().All()) {
        const std::filesystem::path script = std::filesystem::path(module->file).replace_extension(".pictures.txt");
        std::error_code status;
        if (std::filesystem::is_regular_file(script, status)) scripts.push_back(script);
        lookedFor += " " + host::PathText(script);
    }
    if (scripts.empty()) {
        std::fprintf(stderr, "quellor-host: --render: no picture script for the loaded module(s)%s\n",
                     OneLine(lookedFor.empty() ? std::string(" (none is loaded)") : ", looked for" + lookedFor).c_str());
        return false;
    }
    std::error_code status;
    std::filesystem::create_directories(folder, status);
    if (status || !std::filesystem::is_directory(folder, status)) {
        std::fprintf(stderr, "quellor-host: --render: cannot make the folder %s: %s\n",
                     OneLine(host::PathText(folder)).c_str(),
                     status ? status.message().c_str() : "a file of that name is in the way");
        return false;
    }
    std::string error;
    if (!pictures.Start(error)) {
        std::fprintf(stderr, "quellor-host: --render: no pictures: %s\n", error.c_str());
        return false;
    }
    int failed = 0;
    pictureFolder = folder;
    for (const std::filesystem::path& script : scripts) {
        std::ifstream in(script, std::ios::binary);
        std::string line;
        while (host::ReadScriptLine(in, line)) {
            if (!runner.RunLine(line)) ++failed;
            transcript.Flush();
        }
        if (!in.is_open() || in.bad()) {
            std::fprintf(stderr, "quellor-host: --render: cannot read %s\n", OneLine(host::PathText(script)).c_str());
            ++failed;
        }
    }
    if (failed > 0) std::fprintf(stderr, "quellor-host: --render: %d line(s) of the picture script did not run\n", failed);
    return failed == 0;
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
        else if (argument == "--module" && hasValue && IsOneLine(arguments[i + 1])) modules.push_back(arguments[++i]);
        else if (argument == "--script" && hasValue) script = arguments[++i];
        else if (argument == "--render" && hasValue) renderFolder = arguments[++i];
        else if (argument == "--gui") gui = true;
        else if (argument == "--screenshot" && hasValue) screenshot = arguments[++i];
        else if (argument == "--frames" && hasValue) frames = std::atoi(arguments[++i].c_str());
        else if (argument == "--record" && hasValue) recording = arguments[++i];
        else if (argument == "--help" || argument == "-h") {
            PrintUsage(stdout);
            return kAllWell;
        } else {
            std::fprintf(stderr, "quellor-host: unknown option or missing value: %s\n", OneLine(argument).c_str());
            PrintUsage(stderr);
            return kNothingRan;
        }
    }
    // One rule for every relative path: it starts at the game folder.
    const auto inGameFolder = [&](const std::string& text) {
        const std::filesystem::path path = std::filesystem::u8path(text);
        return path.is_relative() ? options.gameFolder / path : path;
    };
    if (script.empty() && !gui && renderFolder.empty()) script = "-";
    const std::filesystem::path scriptFile = script == "-" ? std::filesystem::path() : inGameFolder(script);
    const std::filesystem::path recordFile = recording.empty() ? std::filesystem::path() : inGameFolder(recording);

    // Checked before anything is opened for writing: the recording would
    // empty the script it is about to read, then read its own lines back.
    const bool recordIsScript = !recording.empty() && !script.empty() &&
                                (script == "-" ? app::StandardInputIs(recordFile) : SameFile(scriptFile, recordFile));
    if (recordIsScript) {
        std::fprintf(stderr, "quellor-host: --record %s names the script itself; record into another file\n",
                     OneLine(host::PathText(recordFile)).c_str());
        return kNothingRan;
    }
    std::ifstream file;
    if (!scriptFile.empty()) {
        // As bytes: on Windows, text mode would end the script at a Ctrl-Z.
        file.open(scriptFile, std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "quellor-host: cannot read %s\n", OneLine(host::PathText(scriptFile)).c_str());
            return kNothingRan;
        }
    } else if (!script.empty()) {
        app::ReadStandardInputAsBytes();
    }
    app::RecordingFile recordOutput;
    if (!recording.empty()) {
        std::string error;
        if (!recordOutput.Open(recordFile, error)) {
            std::fprintf(stderr, "quellor-host: cannot write %s: %s\n", OneLine(host::PathText(recordFile)).c_str(),
                         error.c_str());
            return kNothingRan;
        }
    }

    // Printing starts with the host's first record, so that what it reports
    // while it starts (the stored settings) is shown too.
    Transcript transcript;
    options.transcript = [&transcript](const host::RecordEntry& entry) { transcript.Add(entry); };
    // Pictures change nothing a player stored: what their script does (a key
    // bound, an option clicked) stays in this run.
    options.saveSettings = renderFolder.empty();
    host::Host host(options);
    host::ScriptRunner runner(host);
    // Picture lines are drawn headless; a relative path starts at the game
    // folder, or at --render's folder while its scripts play.
    app::HeadlessPictures pictures(runner);
    std::filesystem::path pictureFolder = options.gameFolder;
    int failedPictures = 0;
    runner.SetPictureTaker([&](const std::string& file, std::filesystem::path& written, std::string& error) {
        const std::filesystem::path path = std::filesystem::u8path(file);
        written = path.is_relative() ? pictureFolder / path : path;
        if (pictures.Save(written, error)) return true;
        ++failedPictures;
        return false;
    });

    std::unique_ptr<host::SessionRecorder> recorder;
    if (!recording.empty()) {
        recorder = std::make_unique<host::SessionRecorder>(
            host.loop(), [&recordOutput](std::string_view text, std::string& error) {
                return recordOutput.Append(text, error);
            });
        recorder->onFailure = [&recordFile](const std::string& error) {
            std::fprintf(stderr, "quellor-host: the recording %s stopped here: %s\n",
                         OneLine(host::PathText(recordFile)).c_str(), error.c_str());
        };
        recorder->Note("replay: quellor-host --script FILE, in a game folder whose stored settings are as they were "
                       "when this began");
        NoteStoredSettings(*recorder, host.settings());
        runner.SetRecorder(recorder.get());
    }

    // Each --module is a load line, run first and recorded as one, so that a
    // recording replays with nothing but --script.
    int failedModules = 0;
    for (const std::string& module : modules) {
        if (!runner.RunLine("load " + module)) ++failedModules;
        transcript.Flush();
    }

    // The GUI pass runs from the first line when a GUI was asked for or the
    // script acts on one, so that frames, menus and the page act while the
    // script runs; the window then goes on with the same pass. A script read
    // from standard input starts it at its first line that needs it.
    bool guiLines = false;
    bool pictureLines = false;
    std::string line;
    if (file.is_open()) {
        while (!pictureLines && host::ReadScriptLine(file, line)) {
            guiLines = guiLines || host::ScriptRunner::NeedsGui(line);
            pictureLines = IsPictureLine(line);
        }
        file.clear();
        file.seekg(0);
    }
    if (gui) runner.RunLine("gui panel");
    else if (guiLines || !renderFolder.empty()) runner.RunLine("gui");
    // The renderer of a script's pictures draws from its first line on.
    if (pictureLines && !gui) {
        std::string error;
        if (!pictures.Start(error)) std::fprintf(stderr, "quellor-host: no pictures: %s\n", error.c_str());
    }
    // What the panel's buttons and console line did goes into the recording
    // as notes beside the clicks and keys that did it.
    host::GuiPass* screen = runner.Input().Gui();
    if (recorder && screen) screen->Panel().onAction = [&recorder](const std::string& what) { recorder->Note(what); };

    std::istream& input = script == "-" ? std::cin : file;
    int badLines = 0;
    while (!script.empty() && host::ReadScriptLine(input, line)) {
        const int picturesBefore = failedPictures;
        if (!runner.RunLine(line) && failedPictures == picturesBefore) ++badLines;
        transcript.Flush();
    }

    int status = kAllWell;
    std::string error;
    if (gui) {
        // Interrupted, the window closes after its frame and the host unloads
        // its modules as usual.
        app::OnEndRequest(app::RequestWindowClose);
        if (!app::RunWindow(runner, frames, screenshot.empty() ? std::filesystem::path() : inGameFolder(screenshot),
                            [&transcript] { transcript.Flush(); }, &error)) {
            std::fprintf(stderr, "quellor-host: %s\n", error.c_str());
            status |= kFrontEndFailed;
        }
    }
    if (!renderFolder.empty() &&
        !RenderPictures(runner, pictures, inGameFolder(renderFolder), pictureFolder, transcript))
        status |= kFrontEndFailed;
    runner.SetRecorder(nullptr);
    if (screen) screen->Panel().onAction = nullptr;
    if (recorder) recorder->Finish();
    host.UnloadModules();
    transcript.Flush();

    const int failedSaves = host.settings().FailedSaves();
    const bool recordingCut = recorder && recorder->Failed();
    if (failedPictures > 0) status |= kFrontEndFailed;
    if (failedModules > 0) status |= kModuleRefused;
    if (badLines > 0) status |= kBadLines;
    if (failedSaves > 0) status |= kSettingsNotSaved;
    if (recordingCut) status |= kRecordingCut;
    std::printf("-- %d bad line(s), %d module(s) refused, %d failed save(s)%s; exit status %d\n", badLines,
                failedModules, failedSaves, recordingCut ? ", the recording stopped short" : "", status);
    return status;
}
