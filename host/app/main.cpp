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
                 "                    them); --script FILE alone replays it headless to the same\n"
                 "                    transcript, in a game folder whose stored settings are as its\n"
                 "                    first lines say. Nothing the program writes (the recording, a\n"
                 "                    picture, the screenshot) may be a file it reads or writes otherwise\n"
                 "                    (the script, the stored settings, a module, standard output...)\n"
                 "  --gui             then open the sandbox in a window (needs a display)\n"
                 "  --frames N        close the window after N frames (1 or more; needs --gui)\n"
                 "  --screenshot FILE write the window's last frame to the PNG file FILE (needs --gui)\n"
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
                 "could not be opened or read before anything ran; otherwise the sum of\n"
                 "  1  a --module was refused\n"
                 "  4  a script line was bad or too long, the console refused one, or the script's\n"
                 "     read failed\n"
                 "  8  the stored settings could not be saved: what the session changed is not kept\n"
                 "  16 the recording could not be written to its end\n"
                 "  32 the window could not be opened, or a picture could not be made (with --render:\n"
                 "     no picture script, or a line of it that did not run)\n"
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

// Whether a text can be a script line's word: it holds no line break.
bool IsOneLine(const std::string& text)
{
    return text.find_first_of("\r\n") == std::string::npos;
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
        std::FILE* stream = app::OpenScriptFile(script, error);
        if (!stream) {
            std::fprintf(stderr, "quellor-host: --render: cannot read %s: %s\n", OneLine(host::PathText(script)).c_str(),
                         error.c_str());
            ++failed;
            continue;
        }
        app::ScriptLines lines(stream);
        std::string line;
        std::size_t length = 0;
        for (app::ScriptLines::Outcome outcome; (outcome = lines.Next(line, length, error)) != app::ScriptLines::Outcome::End;) {
            if (outcome == app::ScriptLines::Outcome::Line && runner.RunLine(line)) {
                transcript.Flush();
                continue;
            }
            ++failed;
            if (outcome == app::ScriptLines::Outcome::TooLong)
                std::fprintf(stderr, "quellor-host: --render: line %zu of %s is %zu bytes long, more than the %zu a line "
                                     "may hold; not run: %s\n",
                             lines.LineNumber(), OneLine(host::PathText(script)).c_str(), length,
                             app::ScriptLines::kMaxLength, host::QuotedExcerpt(line).c_str());
            if (outcome == app::ScriptLines::Outcome::Failed) {
                std::fprintf(stderr, "quellor-host: --render: cannot read %s after line %zu: %s\n",
                             OneLine(host::PathText(script)).c_str(), lines.LineNumber(), error.c_str());
                break;
            }
        }
        transcript.Flush();
    }
    if (failed > 0) std::fprintf(stderr, "quellor-host: --render: %d line(s) of the picture script did not run\n", failed);
    return failed == 0;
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
            if (!outputOpen) return kNothingRan;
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
            // Each becomes a load line, which a line break would split.
            if (!IsOneLine(given)) return BadUsage("--module takes a file name without a line break");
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
    bool pictureLines = false;
    std::vector<std::string> loaded = modules;  // every module the run loads, as named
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
            if (outcome != app::ScriptLines::Outcome::Line) continue;
            guiLines = guiLines || host::ScriptRunner::NeedsGui(line);
            std::string named;
            const host::ScriptRunner::FileUse use = host::ScriptRunner::FileOf(line, named);
            if (use == host::ScriptRunner::FileUse::Reads) {
                files.Reads("the module " + named, inGameFolder(named));
                loaded.push_back(named);
            }
            pictureLines = pictureLines || use == host::ScriptRunner::FileUse::Writes;
        }
        lines->Rewind();
    }
    // --render reads each loaded module's picture script.
    if (!renderFolder.empty()) {
        for (const std::string& module : loaded)
            files.Reads("the picture script of " + module, inGameFolder(module).replace_extension(".pictures.txt"));
    }
    // A picture line writes too, where its script says, once it runs: into
    // the --render folder as well, which is the pictures' own.
    const app::RunFiles beforePictures = files;
    if (!renderFolder.empty()) files.WritesInto("the --render folder", inGameFolder(renderFolder));
    if (const std::string clash = files.Clash(); !clash.empty()) {
        std::fprintf(stderr, "quellor-host: %s; nothing was run or written\n", OneLine(clash).c_str());
        return kNothingRan;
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
    // Pictures change nothing a player stored: what their script does (a key
    // bound, an option clicked) stays in this run.
    options.saveSettings = renderFolder.empty();
    host::Host host(options);
    host::ScriptRunner runner(host);
    // Picture lines are drawn headless; a relative path starts at the game
    // folder, or at --render's folder while its scripts play. A picture is
    // written by the run too: it may be no file the run uses otherwise.
    app::HeadlessPictures pictures(runner);
    std::filesystem::path pictureFolder = options.gameFolder;
    int failedPictures = 0;
    runner.SetPictureTaker([&](const std::string& file, std::filesystem::path& written, std::string& error) {
        const std::filesystem::path path = std::filesystem::u8path(file);
        written = path.is_relative() ? pictureFolder / path : path;
        app::RunFiles withPicture = beforePictures;
        for (const host::LoadedModule* module : runner.GetHost().modules().All())
            withPicture.Reads("the module " + host::PathText(module->file), module->file);
        withPicture.Writes("the picture " + host::PathText(written), written);
        error = withPicture.Clash();
        if (error.empty() && pictures.Save(written, error)) return true;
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

    int badLines = 0;
    for (bool more = lines != nullptr; more;) {
        switch (lines->Next(line, length, readError)) {
        case app::ScriptLines::Outcome::Line: {
            // A picture that could not be made is the pictures' failure, not the line's.
            const int picturesBefore = failedPictures;
            if (!runner.RunLine(line) && failedPictures == picturesBefore) ++badLines;
            break;
        }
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
    // The picture scripts are no part of the session: a recording of it
    // replays without them, and changes no stored setting either.
    runner.SetRecorder(nullptr);
    if (!renderFolder.empty() &&
        !RenderPictures(runner, pictures, inGameFolder(renderFolder), pictureFolder, transcript))
        status |= kFrontEndFailed;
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
