// The sandbox host program: loads modules and plays a script of match and
// console lines, printing what happens.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "Text.h"
#include "FrontEnds.h"
#include "GuiPass.h"
#include "Host.h"
#include "ProcessFiles.h"
#include "ProcessSignals.h"
#include "ProgramArguments.h"
#include "RecordingFile.h"
#include "RunFiles.h"
#include "SandboxPanel.h"
#include "ScriptLines.h"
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
    kTranscriptCut = 64,
};

void PrintUsage(std::FILE* to)
{
    std::fprintf(to,
                 "usage: quellor-host [--game DIR] [--module FILE]... [--script FILE|-] [--record FILE]\n"
                 "                    [--gui [--frames N] [--screenshot FILE]] [--render DIR]\n"
                 "  --game DIR        the game folder (default: .). Every relative path starts there:\n"
                 "                    those of the options below, of load lines, and the files modules read\n"
                 "  --module FILE     load a module before the script runs (may repeat)\n"
                 "  --script FILE     the lines to play; - reads standard input, which is also the\n"
                 "                    default when neither --gui nor --render is given\n"
                 "  --record FILE     write, as the session goes, a script of everything that reaches the\n"
                 "                    host (script lines, the window's input, the game time between\n"
                 "                    them); --script FILE replays it headless to the same transcript.\n"
                 "                    Nothing the program writes may be a file it reads or writes otherwise\n"
                 "                    (the script, the stored settings, a module, standard output...)\n"
                 "  --gui             then open the sandbox in a window (needs a display)\n"
                 "  --frames N        close the window after N frames (1 or more; needs --gui)\n"
                 "  --screenshot FILE write the window's last frame to the PNG file FILE (needs --gui)\n"
                 "  --render DIR      then render the README pictures into DIR, headless\n"
                 "  --help            print this and exit\n"
                 "\n"
                 "A script line is a match line, an input line or a console line. Match lines:\n"
                 "%s"
                 "Anything else goes to the host's console, for example: togglequellor,\n"
                 "skipMissingCheckbox 1, bind G togglequellor, openmenu settings.\n"
                 "\n"
                 "Exit status: 0 when everything ran and was kept; 2 for bad usage or a file that\n"
                 "could not be opened or read before anything ran; otherwise the sum of\n"
                 "  1  a --module was refused\n"
                 "  4  a script line was bad or too long, the console refused one, or the script's\n"
                 "     read failed\n"
                 "  8  the stored settings could not be saved: what the session changed is not kept\n"
                 "  16 the recording could not be written to its end\n"
                 "  32 the window could not be opened, or the pictures could not be written\n"
                 "  64 the transcript could not be written to standard output to its end\n",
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
// program's life. A write that fails (a full disk, a closed pipe) is said
// once on standard error, and nothing more is printed.
class Transcript {
public:
    void Add(const host::RecordEntry& entry)
    {
        pending_ += host::FormatEntry(entry);
        pending_ += '\n';
    }
    // A line of the program's own.
    void Print(const std::string& line)
    {
        pending_ += line;
        pending_ += '\n';
    }
    void Flush()
    {
        if (!failed_) {
            errno = 0;
            if (!pending_.empty()) std::fwrite(pending_.data(), 1, pending_.size(), stdout);
            if (std::fflush(stdout) != 0 || std::ferror(stdout))
                Fail(errno != 0 ? std::strerror(errno) : "the write failed");
        }
        pending_.clear();
    }
    void Fail(const std::string& reason)
    {
        if (failed_) return;
        failed_ = true;
        std::fprintf(stderr, "quellor-host: the transcript could not be written to standard output (%s); the run "
                             "goes on without it\n", reason.c_str());
    }
    bool Failed() const { return failed_; }

private:
    std::string pending_;
    bool failed_ = false;
};

// A whole number from 1 to most, written in digits alone.
std::optional<int> CountIn(const std::string& text, int most)
{
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const long long value = std::stoll(text);
    if (value < 1 || value > most) return std::nullopt;
    return static_cast<int>(value);
}

int BadUsage(const std::string& problem)
{
    std::fprintf(stderr, "quellor-host: %s\n", OneLine(problem).c_str());
    PrintUsage(stderr);
    return kNothingRan;
}

}  // namespace

int main(int argc, char** argv)
{
    // Before anything is opened: no file may take a standard stream's number.
    const bool outputOpen = app::MakeStandardStreamsSafe();
    app::TurnWriteSignalsIntoErrors();
    host::HostOptions options;
    std::vector<std::string> modules;
    std::string script;
    std::string renderFolder;
    bool gui = false;
    std::string screenshot;
    std::string recording;
    std::string game;
    std::string framesText;
    int frames = 0;
    const std::vector<std::string> arguments = app::ProgramArguments(argc, argv);
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            PrintUsage(stdout);
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? kAllWell : kNothingRan;
        }
        if (argument == "--gui") {
            if (gui) return BadUsage("--gui is given twice");
            gui = true;
            continue;
        }
        std::string* value = argument == "--game"         ? &game
                             : argument == "--script"     ? &script
                             : argument == "--render"     ? &renderFolder
                             : argument == "--screenshot" ? &screenshot
                             : argument == "--frames"     ? &framesText
                             : argument == "--record"     ? &recording
                                                          : nullptr;
        if (!value && argument != "--module") return BadUsage("unknown option: " + argument);
        if (i + 1 >= arguments.size() || arguments[i + 1].empty())
            return BadUsage(argument + " needs a value");
        const std::string& given = arguments[++i];
        if (!value) {
            modules.push_back(given);
            continue;
        }
        if (!value->empty()) return BadUsage(argument + " is given twice");
        *value = given;
    }
    constexpr int kMostFrames = 1000000000;
    if (!framesText.empty()) {
        const std::optional<int> count = CountIn(framesText, kMostFrames);
        if (!count) return BadUsage("--frames takes a whole number of frames from 1 to 1000000000, not " + framesText);
        frames = *count;
    }
    if (!gui && !framesText.empty()) return BadUsage("--frames needs --gui");
    if (!gui && !screenshot.empty()) return BadUsage("--screenshot needs --gui");
    if (!game.empty()) {
        options.gameFolder = std::filesystem::u8path(game);
        std::error_code status;
        if (!std::filesystem::is_directory(options.gameFolder, status))
            return BadUsage("--game " + game + " is no folder" + (status ? " (" + status.message() + ")" : ""));
    }
    // One rule for every relative path: it starts at the game folder.
    const auto inGameFolder = [&](const std::string& text) {
        const std::filesystem::path path = std::filesystem::u8path(text);
        return path.is_relative() ? options.gameFolder / path : path;
    };
    if (script.empty() && !gui && renderFolder.empty()) script = "-";
    const bool fromStandardInput = script == "-";
    const std::filesystem::path scriptFile =
        script.empty() || fromStandardInput ? std::filesystem::path() : inGameFolder(script);
    const std::filesystem::path recordFile = recording.empty() ? std::filesystem::path() : inGameFolder(recording);
    const std::filesystem::path screenshotFile = screenshot.empty() ? std::filesystem::path() : inGameFolder(screenshot);

    // Checked before anything is opened for writing: the recording would
    // empty the script it is about to read, then read its own lines back;
    // into the stored settings or a module it would destroy them.
    app::RunFiles files;
    if (!scriptFile.empty()) files.Reads("the script", scriptFile);
    if (fromStandardInput) files.Stream("the script (standard input)", 0);
    files.Stream("standard output", 1);
    files.Stream("standard error", 2);
    files.ReplacesThrough("the stored settings", host::Host::SettingsFile(options.gameFolder));
    for (const std::string& module : modules) files.Reads("the module " + module, inGameFolder(module));
    for (const std::filesystem::path& library : app::LoadedLibraryFiles())
        files.Reads("the library " + host::PathText(library), library);
    if (!recordFile.empty()) files.Writes("--record", recordFile);
    if (!screenshotFile.empty()) files.Writes("--screenshot", screenshotFile);
    if (!renderFolder.empty()) files.WritesInto("the --render folder", inGameFolder(renderFolder));
    if (const std::string clash = files.Clash(); !clash.empty()) {
        std::fprintf(stderr, "quellor-host: %s; nothing was run or written\n", OneLine(clash).c_str());
        return kNothingRan;
    }

    std::unique_ptr<app::ScriptLines> lines;
    if (!scriptFile.empty()) {
        std::string error;
        std::FILE* stream = app::OpenScriptFile(scriptFile, error);
        if (!stream) {
            std::fprintf(stderr, "quellor-host: cannot read %s: %s\n", OneLine(host::PathText(scriptFile)).c_str(),
                         error.c_str());
            return kNothingRan;
        }
        lines = std::make_unique<app::ScriptLines>(stream);
    } else if (fromStandardInput) {
        app::ReadStandardInputAsBytes();
        lines = std::make_unique<app::ScriptLines>(stdin);
    }
    // The GUI pass runs from the first line when a GUI was asked for or the
    // script acts on one, so that frames, menus and the page act while the
    // script runs; the window then goes on with the same pass. A script read
    // from standard input starts it at its first line that needs it. A file
    // read through first also shows, before anything runs, that it reads.
    bool guiLines = false;
    std::string line;
    std::size_t length = 0;
    std::string readError;
    if (lines && !fromStandardInput) {
        app::ScriptLines::Outcome outcome;
        while ((outcome = lines->Next(line, length, readError)) != app::ScriptLines::Outcome::End) {
            if (outcome == app::ScriptLines::Outcome::Failed) {
                std::fprintf(stderr, "quellor-host: cannot read %s: %s\n",
                             OneLine(host::PathText(scriptFile)).c_str(), readError.c_str());
                return kNothingRan;
            }
            guiLines = guiLines || (outcome == app::ScriptLines::Outcome::Line && host::ScriptRunner::NeedsGui(line));
        }
        lines->Rewind();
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
    if (!outputOpen) transcript.Fail("standard output is closed");
    options.transcript = [&transcript](const host::RecordEntry& entry) { transcript.Add(entry); };
    host::Host host(options);
    host::ScriptRunner runner(host);

    int failedModules = 0;
    for (const std::string& module : modules) {
        if (!host.modules.Load(std::filesystem::u8path(module))) ++failedModules;
    }
    transcript.Flush();

    std::unique_ptr<host::SessionRecorder> recorder;
    if (!recording.empty()) {
        recorder = std::make_unique<host::SessionRecorder>(
            host.loop, [&recordOutput](std::string_view text, std::string& error) {
                return recordOutput.Append(text, error);
            });
        recorder->onFailure = [&recordFile](const std::string& error) {
            std::fprintf(stderr, "quellor-host: the recording %s stopped here: %s\n",
                         OneLine(host::PathText(recordFile)).c_str(), error.c_str());
        };
        std::string replay = "replay: quellor-host";
        for (const std::string& module : modules) replay += " --module " + module;
        recorder->Note(replay + " --script FILE, in a game folder whose stored settings are as they were when this began");
        runner.SetRecorder(recorder.get());
    }

    if (gui) runner.RunLine("gui panel");
    else if (guiLines || !renderFolder.empty()) runner.RunLine("gui");
    // What the panel's buttons and console line did goes into the recording
    // as notes beside the clicks and keys that did it.
    host::GuiPass* screen = runner.Input().Gui();
    if (recorder && screen) screen->Panel().onAction = [&recorder](const std::string& what) { recorder->Note(what); };

    int badLines = 0;
    for (bool more = lines != nullptr; more;) {
        switch (lines->Next(line, length, readError)) {
        case app::ScriptLines::Outcome::Line:
            if (!runner.RunLine(line)) ++badLines;
            break;
        case app::ScriptLines::Outcome::TooLong:
            // Not run: its start and its length say which line it was.
            ++badLines;
            std::fprintf(stderr, "quellor-host: line %zu of the script is %zu bytes long, more than the %zu a line "
                                 "may hold; not run: %s\n",
                         lines->LineNumber(), length, app::ScriptLines::kMaxLength,
                         host::QuotedExcerpt(line).c_str());
            break;
        case app::ScriptLines::Outcome::Failed:
            ++badLines;
            std::fprintf(stderr, "quellor-host: the script could not be read after line %zu: %s; the rest is not run\n",
                         lines->LineNumber(), readError.c_str());
            more = false;
            break;
        case app::ScriptLines::Outcome::End:
            more = false;
            break;
        }
        transcript.Flush();
    }

    int status = kAllWell;
    std::string error;
    if (gui) {
        // Interrupted, the window closes after its frame and the host unloads
        // its modules as usual.
        app::OnEndRequest(app::RequestWindowClose);
        if (!app::RunWindow(runner, frames, screenshotFile, [&transcript] { transcript.Flush(); }, &error)) {
            std::fprintf(stderr, "quellor-host: %s\n", error.c_str());
            status |= kFrontEndFailed;
        }
    }
    if (!renderFolder.empty()) {
        const auto pictures = app::RenderPictures(runner, inGameFolder(renderFolder), &error);
        transcript.Flush();
        if (pictures.empty()) {
            std::fprintf(stderr, "quellor-host: no pictures: %s\n", error.c_str());
            status |= kFrontEndFailed;
        }
        for (const auto& picture : pictures) transcript.Print("picture   " + OneLine(host::PathText(picture)));
    }
    runner.SetRecorder(nullptr);
    if (screen) screen->Panel().onAction = nullptr;
    if (recorder) recorder->Finish();
    host.modules.UnloadAll();
    transcript.Flush();

    const int failedSaves = host.settings.FailedSaves();
    const bool recordingCut = recorder && recorder->Failed();
    if (failedModules > 0) status |= kModuleRefused;
    if (badLines > 0) status |= kBadLines;
    if (failedSaves > 0) status |= kSettingsNotSaved;
    if (recordingCut) status |= kRecordingCut;
    const auto summary = [&] {
        return "-- " + std::to_string(badLines) + " bad line(s), " + std::to_string(failedModules) +
               " module(s) refused, " + std::to_string(failedSaves) + " failed save(s)" +
               (recordingCut ? ", the recording stopped short" : "") + "; exit status " + std::to_string(status);
    };
    transcript.Print(summary());
    transcript.Flush();
    if (transcript.Failed()) status |= kTranscriptCut;
    return status;
}
