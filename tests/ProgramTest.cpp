// The sandbox host program as a user runs it: its options, its exit codes,
// and the transcript it prints, from the host's first report on.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;
#endif

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <fstream>
#include <sstream>

#include "Console.h"
#include "FileSystem.h"
#include "HostFixture.h"
#include "SandboxPanel.h"
#include "ScriptRunner.h"
#include "PlatformLimits.h"

namespace {

using testsupport::GameFolder;
using testsupport::ReadFile;
using testsupport::WriteFile;

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A path or word quoted for the system's command interpreter (sh, or cmd.exe
// on Windows), for the paths the tests make (no quotes inside).
std::string Quoted(const std::filesystem::path& word)
{
#ifdef _WIN32
    return "\"" + word.u8string() + "\"";
#else
    return "'" + word.u8string() + "'";
#endif
}

// Runs the program from the test's own folder, with no input, or input
// read from a file; its standard output goes to a file, or where output
// says (a redirection's target as the shell writes it: "/dev/full", "&-").
ProgramRun RunProgram(const GameFolder& folder, const std::string& arguments,
                      const std::filesystem::path& input = std::filesystem::path(), const std::string& output = "",
                      const std::filesystem::path& program = testsupport::HostProgramPath())
{
    const std::filesystem::path out = folder.Path() / "stdout.txt";
    const std::filesystem::path err = folder.Path() / "stderr.txt";
#ifdef _WIN32
    const std::string nothing = "NUL";
#else
    const std::string nothing = "/dev/null";
#endif
    std::string command = Quoted(program) + " " + arguments + " <" +
                          (input.empty() ? nothing : Quoted(input)) + " >" + (output.empty() ? Quoted(out) : output) +
                          " 2>" + Quoted(err);
#ifdef _WIN32
    // cmd.exe drops the first and the last quote of a line with more than
    // two; this pair is the one it drops.
    command = "\"" + command + "\"";
#endif
#ifdef _WIN32
    // Through the wide call: the command may name paths beyond the local
    // code page. -1 is the shell that did not start, not the program's
    // status: under Wine on a loaded machine cmd.exe now and then fails to
    // start at once, and is started again.
    int status = -1;
    for (int attempt = 0; attempt < 3 && status == -1; ++attempt)
        status = _wsystem(std::filesystem::u8path(command).c_str());
#else
    const int status = std::system(command.c_str());
#endif
    ProgramRun run;
#ifdef _WIN32
    run.exitCode = status;
#else
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    return run;
}

// Transcript lines of one kind, as the program prints them (without the
// carriage return a Windows console line ends with).
std::vector<std::string> PrintedLines(const std::string& transcript, const std::string& kind)
{
    std::vector<std::string> lines;
    std::istringstream in(transcript);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind(kind + " ", 0) == 0) lines.push_back(line);
    }
    return lines;
}

bool AnyContains(const std::vector<std::string>& lines, const std::string& part)
{
    for (const std::string& line : lines) {
        if (line.find(part) != std::string::npos) return true;
    }
    return false;
}

TEST(Program, HelpGoesToStandardOutputAndSucceeds)
{
    GameFolder folder;
    const ProgramRun help = RunProgram(folder, "--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("usage: quellor-host"), std::string::npos);
    EXPECT_TRUE(help.err.empty());
    // Every kind of input a player gives at the window has its line.
    for (const char* line : {"--record FILE", "gui [panel]", "pointer X Y", "click [X Y] [B]", "mouse down|up",
                             "wheel N", "press KEY", "hold KEY", "type TEXT", "pad NAME", "panel BUTTON"})
        EXPECT_NE(help.out.find(line), std::string::npos) << line;

    const ProgramRun unknown = RunProgram(folder, "--no-such-option");
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.err.find("--no-such-option"), std::string::npos);
    EXPECT_TRUE(unknown.out.empty());
}

TEST(Program, ReportsMadeWhileTheHostStartsArePrinted)
{
    GameFolder folder;
    const std::filesystem::path config = folder.ConfigFile();
    WriteFile(config, "bind G \"togglequellor\"\nskipMissingCheckbox \"1\nthis is not a setting\n");
    const ProgramRun run = RunProgram(folder, "--game " + Quoted(folder.Path()));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const auto settings = PrintedLines(run.out, "settings");
    EXPECT_TRUE(AnyContains(settings, "set aside")) << run.out;
    EXPECT_TRUE(AnyContains(settings, "restored bind G")) << run.out;
}

TEST(Program, AnUnreadableSettingsFileSaysNothingWillBeSaved)
{
    GameFolder folder;
    std::filesystem::create_directories(folder.ConfigFile());
    const ProgramRun run = RunProgram(folder, "--game " + Quoted(folder.Path()));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(AnyContains(PrintedLines(run.out, "settings"), "nothing will be saved")) << run.out;
}

// --module, --script and load lines start at the game folder, whatever folder
// the program runs from.
TEST(Program, RelativePathsStartAtTheGameFolder)
{
    GameFolder folder;
    std::filesystem::create_directories(folder.Path() / "mods");
    const std::string suffix = testsupport::TestModulePath("good").extension().string();
    std::filesystem::copy_file(testsupport::QuellorModulePath(), folder.Path() / "mods" / ("Quellor" + suffix));
    std::filesystem::copy_file(testsupport::TestModulePath("good"), folder.Path() / "mods" / ("good" + suffix));
    WriteFile(folder.Path() / "play.txt", "load mods/good" + suffix + "\nstart 3\ngoal blue\n");
    const ProgramRun run = RunProgram(folder, "--game " + Quoted(folder.Path()) + " --module mods/Quellor" + suffix +
                                                  " --script play.txt");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(AnyContains(PrintedLines(run.out, "game"), "Quellor: ReadyUp")) << run.out;
    EXPECT_TRUE(AnyContains(PrintedLines(run.out, "module"), "loaded TestModule")) << run.out;
    EXPECT_NE(run.out.find("0 bad line(s)"), std::string::npos) << run.out;
}

// A game folder named beyond ASCII, given on the command line: the program
// finds its module, script and stored settings there.
TEST(Program, AGameFolderBeyondAsciiWorksFromTheCommandLine)
{
    GameFolder folder(true, "-Spielst\u00e4tte-\u30b2\u30fc\u30e0");
    const std::string moduleName = testsupport::QuellorModulePath().filename().u8string();
    std::filesystem::create_directories(folder.Path() / "mods");
    std::filesystem::copy_file(testsupport::QuellorModulePath(), folder.Path() / "mods" / moduleName);
    WriteFile(folder.Path() / "play.txt", "skipMissingCheckbox 1\nstart 3\ngoal blue\n");
    const ProgramRun run =
        RunProgram(folder, "--game " + Quoted(folder.Path()) + " --module mods/" + moduleName + " --script play.txt");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(AnyContains(PrintedLines(run.out, "game"), "Quellor: ReadyUp")) << run.out;
    EXPECT_NE(ReadFile(folder.ConfigFile()).find("skipMissingCheckbox \"1\""), std::string::npos);
}

// Under a file-size limit the program goes on: the save fails with the
// system's reason, is reported, and leaves the stored file as it was,
// instead of the process dying of SIGXFSZ in the middle of it.
TEST(Program, AFileSizeLimitFailsTheSaveAndTheProgramGoesOn)
{
    QUELLOR_SKIP_WITHOUT(kFileSizeLimit);
    GameFolder folder;
    const std::filesystem::path config = folder.ConfigFile();
    WriteFile(config, "skipMissingCheckbox \"1\"\n");
    WriteFile(folder.Path() / "play.txt", "skipEnableCheckbox 1\nstart 3\ngoal blue\n");
    const std::filesystem::path out = folder.Path() / "stdout.txt";
    // The limit holds for the program alone; its transcript goes through a
    // pipe to a process without it, which also writes the exit code.
    const std::string command = "{ (ulimit -f 0; exec " + Quoted(testsupport::HostProgramPath()) + " --game " +
                                Quoted(folder.Path()) + " --module " + Quoted(testsupport::QuellorModulePath()) +
                                " --script play.txt </dev/null 2>&1); echo \"exit $?\"; } | cat >" + Quoted(out);
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string transcript = ReadFile(out);
    EXPECT_NE(transcript.find("exit 8"), std::string::npos) << "the exit status says a save failed\n" << transcript;
    EXPECT_TRUE(AnyContains(PrintedLines(transcript, "settings"), "File too large")) << transcript;
    EXPECT_TRUE(AnyContains(PrintedLines(transcript, "game"), "Quellor: ReadyUp")) << transcript;
    EXPECT_EQ(ReadFile(config), "skipMissingCheckbox \"1\"\n");
    for (const auto& entry : std::filesystem::directory_iterator(config.parent_path()))
        EXPECT_EQ(entry.path().filename(), "config.cfg") << "nothing else is left in the folder";
}

// A file made read-only for the life of this, and writable again after, so
// that its folder can be removed (Windows removes no read-only file).
class ScopedReadOnly {
public:
    explicit ScopedReadOnly(std::filesystem::path file) : file_(std::move(file))
    {
        std::filesystem::permissions(file_,
                                     std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                         std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove);
    }
    ~ScopedReadOnly()
    {
        std::error_code ignored;
        std::filesystem::permissions(file_, std::filesystem::perms::owner_write, std::filesystem::perm_options::add,
                                     ignored);
    }

private:
    std::filesystem::path file_;
};

// A variable of the test's process's environment, which the program
// inherits, unset (or set to value) for a while, and put back.
class ScopedUnsetEnvironment {
public:
    explicit ScopedUnsetEnvironment(const char* name, const std::string& value = "") : name_(name)
    {
        if (const char* old = std::getenv(name)) saved_ = old;
#ifdef _WIN32
        _putenv_s(name, value.c_str());
#else
        if (value.empty()) unsetenv(name);
        else setenv(name, value.c_str(), 1);
#endif
    }
    ~ScopedUnsetEnvironment()
    {
#ifdef _WIN32
        _putenv_s(name_, saved_.c_str());
#else
        if (saved_.empty()) unsetenv(name_);
        else setenv(name_, saved_.c_str(), 1);
#endif
    }

private:
    const char* name_;
    std::string saved_;
};

// The exit status adds up what went wrong, each failure its own bit, set
// exactly when its failure happened, alone or with others, so that a script
// can tell them apart; --help lists them.
TEST(Program, TheExitStatusSaysWhatFailed)
{
    enum Bit { kModule = 1, kBadLine = 4, kSave = 8, kRecording = 16, kWindow = 32, kTranscript = 64 };
    struct Case {
        const char* what;
        int failures;  // the bits whose failure the run is given
    };
    const Case cases[] = {
        {"all well", 0},
        {"a module refused", kModule},
        {"a bad line", kBadLine},
        {"a failed save", kSave},
        {"a recording cut short", kRecording},
        {"no window", kWindow},
        {"the transcript lost", kTranscript},
        {"a save and the transcript", kSave | kTranscript},
        {"a module, a line and a save", kModule | kBadLine | kSave},
        {"everything", kModule | kBadLine | kSave | kRecording | kWindow | kTranscript},
    };
    // Without a display the window cannot open, on every platform.
    const ScopedUnsetEnvironment noDisplay("DISPLAY");
    const ScopedUnsetEnvironment noWayland("WAYLAND_DISPLAY");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if ((c.failures & (kRecording | kTranscript)) && testsupport::platform::kFullDevice) {
            std::cout << "row not run here: " << testsupport::platform::kFullDevice << "\n";
            continue;
        }
        GameFolder folder;
        WriteFile(folder.Path() / "play.txt", std::string("start 3\nskipMissingCheckbox 1\n") +
                                                  (c.failures & kBadLine ? "goal purple\n" : "") + "goal blue\n");
        std::unique_ptr<ScopedReadOnly> readOnly;
        if (c.failures & kSave) {
            WriteFile(folder.ConfigFile(), "");
            readOnly = std::make_unique<ScopedReadOnly>(folder.ConfigFile());
        }
        std::string arguments = "--game " + Quoted(folder.Path()) + " --module " + Quoted(testsupport::QuellorModulePath());
        if (c.failures & kModule) arguments += " --module no-such-module.so";
        if (c.failures & kRecording) arguments += " --record /dev/full";
        if (c.failures & kWindow) arguments += " --gui --frames 1";
        const ProgramRun run =
            RunProgram(folder, arguments + " --script play.txt", {}, c.failures & kTranscript ? "/dev/full" : "");
        EXPECT_EQ(run.exitCode, c.failures) << run.out << run.err;
        const std::size_t said = run.err.find("the transcript could not be written");
        if (c.failures & kTranscript) {
            EXPECT_NE(said, std::string::npos) << run.err;
            EXPECT_EQ(said, run.err.rfind("the transcript could not be written")) << "said once: " << run.err;
        } else {
            EXPECT_EQ(said, std::string::npos) << run.err;
            EXPECT_NE(run.out.find("exit status " + std::to_string(c.failures)), std::string::npos) << run.out;
            EXPECT_TRUE(AnyContains(PrintedLines(run.out, "match"), "goal for blue")) << "the run went on";
        }
        if (c.failures & kSave) {
            EXPECT_EQ(ReadFile(folder.ConfigFile()), "") << "the read-only file is as it was";
        }
    }
    const ProgramRun help = RunProgram(GameFolder(), "--help");
    for (const char* code : {"  1  a --module", "  4  a script line", "  8  the stored settings", "  16 the recording",
                             "  32 the window", "  64 the transcript"})
        EXPECT_NE(help.out.find(code), std::string::npos) << code;
}

// Read as bytes on every platform: a Ctrl-Z, which ends a file read as
// text on Windows, is part of its line, and a carriage return before a line
// break is dropped.
TEST(Program, AScriptIsReadAsBytes)
{
    GameFolder folder;
    WriteFile(folder.Path() / "play.txt", std::string("note x\x1Ay\r\nnote after\r\nstart 1\r\ngoal blue"));
    const ProgramRun run = RunProgram(folder, "--game " + Quoted(folder.Path()) + " --module " +
                                                  Quoted(testsupport::QuellorModulePath()) + " --script play.txt");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(PrintedLines(run.out, "match"),
              (std::vector<std::string>{"match     -- x\\x1Ay", "match     -- after", "match     match started, 1 against 1",
                                        "match     goal for blue, 1 - 0", "match     replay skipped at once"}));
    EXPECT_EQ(PrintedLines(run.out, "game"), std::vector<std::string>{"game      Quellor: ReadyUp"});
}

// A path the program prints is in the platform's own form, however it was
// put together (a game folder and a relative name).
TEST(Program, PathsArePrintedInThePlatformsOwnForm)
{
    GameFolder folder;
    const std::string name = "no-such-module" + testsupport::TestModulePath("good").extension().string();
    const ProgramRun run = RunProgram(folder, "--game " + Quoted(folder.Path()) + " --module mods/" + name);
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    const std::string expected = (folder.Path() / "mods" / name).make_preferred().u8string();
    EXPECT_TRUE(AnyContains(PrintedLines(run.out, "module"), "refused " + expected + ":")) << run.out;
}

// The recording is never the script: it would empty the script before it
// is read, then read its own lines back without end. The two are compared
// as files, however they are spelled; both start at the game folder.
void ExpectARecordingIntoTheScriptRefused(const std::function<std::string(const GameFolder&)>& record)
{
    const std::string script = "start 1\nskipKeybind \"x\"\n";
    GameFolder folder;
    WriteFile(folder.Path() / "play.txt", script);
    const ProgramRun run =
        RunProgram(folder, "--game " + Quoted(folder.Path()) + " --script play.txt --record " + record(folder));
    EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
    EXPECT_FALSE(run.err.empty()) << "the program says why";
    EXPECT_EQ(ReadFile(folder.Path() / "play.txt"), script);
    EXPECT_TRUE(PrintedLines(run.out, "match").empty()) << run.out;
}

TEST(Program, ARecordingIntoTheScriptItselfIsRefused)
{
    struct Case {
        const char* what;
        std::function<std::string(const GameFolder&)> record;  // the --record argument
    };
    const Case cases[] = {
        {"the same name", [](const GameFolder&) { return std::string("play.txt"); }},
        {"an absolute path", [](const GameFolder& folder) { return Quoted(folder.Path() / "play.txt"); }},
        {"another way there", [](const GameFolder&) { return std::string("bakkesmod/../play.txt"); }},
        {"a hard link",
         [](const GameFolder& folder) {
             std::filesystem::create_hard_link(folder.Path() / "play.txt", folder.Path() / "hard.txt");
             return std::string("hard.txt");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectARecordingIntoTheScriptRefused(c.record);
    }
}

// A script read from standard input is the file standard input reads.
TEST(Program, ARecordingIntoTheScriptOnStandardInputIsRefused)
{
    const std::string script = "start 1\nskipKeybind \"x\"\n";
    GameFolder folder;
    const std::filesystem::path file = WriteFile(folder.Path() / "play.txt", script);
    const ProgramRun run =
        RunProgram(folder, "--game " + Quoted(folder.Path()) + " --script - --record play.txt", file);
    EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
    EXPECT_EQ(ReadFile(file), script);
    EXPECT_TRUE(PrintedLines(run.out, "match").empty()) << run.out;
}

TEST(Program, ARecordingIntoALinkToTheScriptIsRefused)
{
    QUELLOR_SKIP_WITHOUT(kSymbolicLinks);
    ExpectARecordingIntoTheScriptRefused([](const GameFolder& folder) {
        std::filesystem::create_symlink(folder.Path() / "play.txt", folder.Path() / "link.txt");
        return std::string("link.txt");
    });
}

// A recording that stops being written says so once, with the system's
// reason; the session goes on, and the exit status says the recording is
// not whole.
TEST(Program, ARecordingThatStopsBeingWrittenSaysSoAndFailsTheRun)
{
    QUELLOR_SKIP_WITHOUT(kFullDevice);
    GameFolder folder;
    WriteFile(folder.Path() / "play.txt", "start 3\ngoal blue\ngoal orange\n");
    const ProgramRun run = RunProgram(folder, "--game " + Quoted(folder.Path()) + " --module " +
                                                  Quoted(testsupport::QuellorModulePath()) +
                                                  " --script play.txt --record /dev/full");
    EXPECT_EQ(run.exitCode, 16) << run.out << run.err;
    const std::string reason = std::strerror(ENOSPC);
    EXPECT_NE(run.err.find(reason), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(reason), run.err.rfind(reason)) << "said once: " << run.err;
    EXPECT_EQ(PrintedLines(run.out, "game"), (std::vector<std::string>{"game      Quellor: ReadyUp",
                                                                      "game      Quellor: ReadyUp"}))
        << "the session went on";
    EXPECT_NE(run.out.find("the recording stopped short"), std::string::npos) << run.out;
}

// Cut short by a file-size limit in the middle of a line, the recording
// keeps only whole lines: replayed, it is the start of the same session.
TEST(Program, ARecordingCutShortEndsWithAWholeLine)
{
    QUELLOR_SKIP_WITHOUT(kFileSizeLimit);
    GameFolder folder;
    std::string script = "start 3\n";
    for (int i = 0; i < 200; ++i) script += "note the line numbered " + std::to_string(i) + "\n";
    WriteFile(folder.Path() / "play.txt", script);
    const std::filesystem::path recording = folder.Path() / "session.txt";
    const std::string command = "{ (ulimit -f 2; exec " + Quoted(testsupport::HostProgramPath()) + " --game " +
                                Quoted(folder.Path()) + " --script play.txt --record session.txt </dev/null " +
                                ">/dev/null 2>&1); echo \"exit $?\"; } | cat >" + Quoted(folder.Path() / "status.txt");
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadFile(folder.Path() / "status.txt"), "exit 16\n");
    const std::string recorded = ReadFile(recording);
    ASSERT_FALSE(recorded.empty());
    EXPECT_LT(recorded.size(), script.size()) << "the limit cut it short";
    EXPECT_EQ(recorded.back(), '\n') << "no half line at its end";
    std::istringstream lines(recorded);
    std::string line;
    std::vector<std::string> played;
    while (std::getline(lines, line))
        if (line.rfind("#", 0) != 0) played.push_back(line);
    std::vector<std::string> expected;
    std::istringstream scriptLines(script);
    while (std::getline(scriptLines, line)) expected.push_back(line);
    ASSERT_LE(played.size(), expected.size());
    EXPECT_EQ(played, std::vector<std::string>(expected.begin(), expected.begin() + static_cast<long>(played.size())));
}

TEST(Program, ARecordingThatCannotBeWrittenIsRefusedBeforeAnythingRuns)
{
    GameFolder folder;
    WriteFile(folder.Path() / "play.txt", "start 3\n");
    const ProgramRun run = RunProgram(folder, "--game " + Quoted(folder.Path()) + " --script play.txt --record " +
                                                  Quoted(folder.Path() / "no/such/folder/session.txt"));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("cannot write"), std::string::npos) << run.err;
    EXPECT_TRUE(PrintedLines(run.out, "match").empty()) << run.out;
}

// A session recorded with --record is a script that stands alone: its
// --module is a load line in it, and its first lines say what the stored
// settings were. It replays with --script and nothing else, in a fresh game
// folder holding those settings, to the same transcript; a script that draws
// frames runs its GUI from its first line, so the page acts while the script
// runs.
TEST(Program, ARecordedSessionReplaysWithTheScriptAloneToTheSameTranscript)
{
    GameFolder live;
    GameFolder again;
    const std::string stored = "skipMissingCheckbox \"0\"\nbind F5 \"togglequellor\"\n";
    WriteFile(live.ConfigFile(), stored);
    WriteFile(again.ConfigFile(), stored);
    const std::string module = Quoted(testsupport::QuellorModulePath());
    WriteFile(live.Path() / "play.txt",
              "start 3\nopenmenu settings\nframe 2\nclick 1150 600\nwait 0.35\nskipMissingCheckbox 1\n"
              "leave Blue1\ngoal blue\nwait 1.234567\npress F2\ntype \"x y\"\nwheel -1\npad XboxTypeS_B\n"
              "panel Goal orange\ntogglequellor\nkey F5\nwait 3\n");
    const std::filesystem::path recording = live.Path() / "session.txt";
    const ProgramRun first = RunProgram(live, "--game " + Quoted(live.Path()) + " --module " + module +
                                                  " --script play.txt --record " + Quoted(recording));
    EXPECT_EQ(first.exitCode, 0) << first.out << first.err;
    EXPECT_NE(first.out.find("0 bad line(s), 0 module(s) refused"), std::string::npos) << first.out;
    EXPECT_TRUE(AnyContains(PrintedLines(first.out, "toast"), "teammate is missing")) << first.out;
    EXPECT_TRUE(AnyContains(PrintedLines(first.out, "event"), "(LeftMouseButton)")) << "the click on the game view";
    EXPECT_TRUE(AnyContains(PrintedLines(first.out, "settings"), "restored bind F5")) << first.out;

    // The notes first, the stored lines among them; then the load line,
    // before every other line.
    std::istringstream lines(ReadFile(recording));
    std::vector<std::string> notes;
    std::string line;
    while (std::getline(lines, line) && line.rfind("#", 0) == 0) notes.push_back(line);
    EXPECT_EQ(line, "load " + testsupport::QuellorModulePath().u8string()) << ReadFile(recording);
    ASSERT_EQ(notes.size(), 4u) << ReadFile(recording);
    EXPECT_EQ(notes[1].rfind("# the stored settings when this began", 0), 0u) << notes[1];
    EXPECT_EQ(notes[2], "#     skipMissingCheckbox \"0\"");
    EXPECT_EQ(notes[3], "#     bind F5 \"togglequellor\"");

    const ProgramRun replay = RunProgram(again, "--game " + Quoted(again.Path()) + " --script " + Quoted(recording));
    EXPECT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_EQ(replay.out, first.out) << ReadFile(recording);
}

// With nothing stored, the recording says so.
TEST(Program, ARecordingSaysWhenNothingWasStored)
{
    GameFolder folder;
    WriteFile(folder.Path() / "play.txt", "note hello\n");
    const ProgramRun run = RunProgram(folder, "--game " + Quoted(folder.Path()) + " --script play.txt --record s.txt");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    std::istringstream lines(ReadFile(folder.Path() / "s.txt"));
    std::vector<std::string> notes;
    std::string line;
    while (std::getline(lines, line) && line.rfind("#", 0) == 0) notes.push_back(line);
    EXPECT_EQ(line, "note hello");
    EXPECT_TRUE(AnyContains(notes, "no stored settings when this began")) << ReadFile(folder.Path() / "s.txt");
    EXPECT_FALSE(AnyContains(notes, "the stored settings when")) << ReadFile(folder.Path() / "s.txt");
}

// Every line the program prints is one record: a kind name in its column,
// then the entry. What came from outside cannot cut a line nor make one.
bool EveryLineIsOneRecord(const std::string& transcript, std::string& bad)
{
    static const std::vector<std::string> kinds = {
        "module", "hook+", "hook-", "event", "game", "command", "console>", "console", "notifier", "cvar", "cvar=",
        "cvar cb", "toast", "texture", "image", "deferred", "menu", "match", "settings", "fault"};
    std::istringstream in(transcript);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("-- ", 0) == 0) continue;  // the closing count
        bool known = false;
        for (const std::string& kind : kinds) known = known || line.rfind(kind + std::string(9 - std::min<std::size_t>(9, kind.size()), ' ') + " ", 0) == 0;
        if (!known || line.find('\0') != std::string::npos) {
            bad = line;
            return false;
        }
    }
    return true;
}

TEST(Program, TextsFromOutsideCannotCutOrForgeATranscriptLine)
{
    struct Case {
        const char* what;
        std::string config;  // the stored settings the host starts with
        std::string script;
        bool withModule;
        std::string kind;  // the printed line that must hold the whole text
        std::string shown;
        int status = 0;    // the console refuses an unknown command: a bad line
    };
    const std::string forged = "x\\ngame      Quellor: ReadyUp";  // as typed: a quoted \n
    const Case cases[] = {
        {"a bound command, its key pressed", "", "bind F3 \"" + forged + "\"\nkey F3\n", false, "console>",
         "x\\ngame      Quellor: ReadyUp   (bound to F3)"},
        {"the bind's confirmation", "", "bind F3 \"" + forged + "\"\n", false, "console",
         "x\\ngame      Quellor: ReadyUp"},
        {"an unknown command", "", "\"" + forged + "\"\n", false, "console", "Unknown command: \"x\\ngame", 4},
        {"a NUL in a bound command", "", "bind G \"togglequellor\\x00\"\nkey G\n", false, "console>",
         "togglequellor\\x00   (bound to G)"},
        {"a kept value after a reload", "skipMissingCheckbox \"" + forged + "\"\n",
         "unload Quellor\nload " + testsupport::QuellorModulePath().string() + "\n", true, "cvar",
         "(kept value \"x\\ngame      Quellor: ReadyUp\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameFolder folder;
        if (!c.config.empty()) WriteFile(folder.ConfigFile(), c.config);
        WriteFile(folder.Path() / "play.txt", c.script);
        const std::string module =
            c.withModule ? " --module " + Quoted(testsupport::QuellorModulePath()) : std::string();
        const ProgramRun run = RunProgram(folder, "--game " + Quoted(folder.Path()) + module + " --script play.txt");
        EXPECT_EQ(run.exitCode, c.status) << run.err;
        std::string bad;
        EXPECT_TRUE(EveryLineIsOneRecord(run.out, bad)) << "this line is no record: " << bad << "\n" << run.out;
        EXPECT_TRUE(PrintedLines(run.out, "game").empty()) << "no module sent the game anything\n" << run.out;
        EXPECT_TRUE(AnyContains(PrintedLines(run.out, c.kind), c.shown)) << run.out;
    }
}

// The highest resident memory of one run of the program, in kilobytes, its
// output thrown away.
long PeakKilobytes([[maybe_unused]] const std::vector<std::string>& arguments)
{
#ifdef _WIN32
    return -1;
#else
    std::vector<char*> argv;
    std::string program = testsupport::HostProgramPath().string();
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // Under AddressSanitizer freed memory is held back in a quarantine of
    // up to 256 MB, which would count as the program's own: none for this run.
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable)
        if (std::string(*variable).rfind("ASAN_OPTIONS=", 0) != 0) environment.push_back(*variable);
    environment.push_back("ASAN_OPTIONS=quarantine_size_mb=0:thread_local_quarantine_size_kb=0:detect_leaks=0");
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)) return -1;
    return usage.ru_maxrss;
#endif
}

// The program's peak memory in kilobytes, with these options after --game,
// playing play.txt as write makes it. The script is written straight into
// its file: the child's peak counts what this process holds when it starts it.
long PeakPlaying(const GameFolder& folder, const std::function<void(std::ostream&)>& write,
                 std::vector<std::string> options = {})
{
    {
        std::ofstream script(folder.Path() / "play.txt", std::ios::binary | std::ios::trunc);
        write(script);
    }
    std::vector<std::string> arguments = {"--game", folder.Path().string()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.insert(arguments.end(), {"--script", "play.txt"});
    return PeakKilobytes(arguments);
}

// A large run within 8 MB of a small one: memory that does not grow with it.
void ExpectNoGrowth(long small, long large, const std::string& sizes)
{
    ASSERT_GT(small, 0);
    ASSERT_GT(large, 0);
    EXPECT_LT(large, small + 8 * 1024) << "kilobytes at its peak: " << small << " and " << large << ", for " << sizes;
}

// The program prints its transcript as it goes and keeps a bounded part of
// it: a script of 400,000 lines runs in the memory of one of 4,000.
TEST(Program, ALongScriptRunsInBoundedMemory)
{
    QUELLOR_SKIP_WITHOUT(kChildPeakMemory);
    GameFolder folder;
    const auto peak = [&](int lines) {
        return PeakPlaying(
            folder,
            [lines](std::ostream& script) {
                script << "start 3\n";
                for (int i = 0; i < lines; ++i)
                    script << (i % 2 ? "-- a note, number " : "no_such_command ") << i << '\n';
            },
            {"--module", testsupport::QuellorModulePath().string()});
    };
    ExpectNoGrowth(peak(4000), peak(400000), "4,000 and 400,000 lines");
}

// Usage is checked whole before anything runs: every option's value, the
// options that need another, a game folder that must exist. Each refusal is
// exit 2 alone, says which option, and runs and makes nothing.
TEST(Program, UsageIsCheckedWhole)
{
    struct Case {
        const char* what;
        std::string arguments;  // after --game FOLDER
        const char* named;      // what the message names
    };
    const Case cases[] = {
        {"a screenshot without a window", "--screenshot x.png --script play.txt", "--screenshot"},
        {"frames without a window", "--frames 3 --script play.txt", "--frames"},
        {"frames not a number", "--gui --frames 2x --script play.txt", "2x"},
        {"frames below one", "--gui --frames 0 --script play.txt", "--frames"},
        {"frames negative", "--gui --frames -1 --script play.txt", "-1"},
        {"frames past the most", "--gui --frames 1000000001 --script play.txt", "--frames"},
        {"an option without its value", "--script", "--script"},
        {"an empty value", "--record \"\" --script play.txt", "--record"},
        {"an option twice", "--script play.txt --script play.txt", "twice"},
        {"an unknown option", "--script play.txt --fast", "--fast"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameFolder folder;
        WriteFile(folder.Path() / "play.txt", "start 3\n");
        const ProgramRun run = RunProgram(folder, "--game " + Quoted(folder.Path()) + " " + c.arguments);
        EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_FALSE(std::filesystem::exists(folder.ConfigFile())) << "nothing was made";
    }
    // A game folder that does not exist is refused, and not made.
    GameFolder folder;
    const std::filesystem::path missing = folder.Path() / "no" / "such" / "game";
    const ProgramRun run = RunProgram(folder, "--game " + Quoted(missing));
    EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
    EXPECT_NE(run.err.find("--game"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "no"));

    // At the edges, accepted: the most frames, and one (the window itself may
    // not open here; that is another failure, not bad usage).
    for (const char* frames : {"1", "1000000000"}) {
        SCOPED_TRACE(frames);
        const ProgramRun edge = RunProgram(folder, "--game " + Quoted(folder.Path()) + " --gui --frames " + frames);
        EXPECT_NE(edge.exitCode, 2) << edge.err;
    }
}

// Nothing the program writes may be a file it reads or writes otherwise,
// however it is spelled: refused with exit 2 before anything is opened for
// writing, the file as it was, nothing run.
TEST(Program, NothingTheProgramWritesIsAFileItUsesOtherwise)
{
    struct Case {
        const char* what;
        const char* missingOnThisPlatform;
        // Makes what the case needs; returns the options after --game, and
        // the file that must stay as it was.
        std::function<std::pair<std::string, std::filesystem::path>(const GameFolder&)> make;
    };
    const std::string suffix = testsupport::TestModulePath("good").extension().string();
    const Case cases[] = {
        {"the stored settings", nullptr,
         [](const GameFolder& folder) {
             return std::make_pair(std::string("--script play.txt --record bakkesmod/cfg/config.cfg"), folder.ConfigFile());
         }},
        {"the stored settings, spelled another way", nullptr,
         [](const GameFolder& folder) {
             return std::make_pair("--script play.txt --record " + Quoted(folder.Path() / "bakkesmod/../bakkesmod/cfg/config.cfg"),
                                   folder.ConfigFile());
         }},
        {"a temporary name of the stored settings", nullptr,
         [](const GameFolder& folder) {
             return std::make_pair(std::string("--script play.txt --record bakkesmod/cfg/config.cfg.tmp"),
                                   folder.Path() / "bakkesmod/cfg/config.cfg.tmp");
         }},
        {"a damaged copy's name", nullptr,
         [](const GameFolder& folder) {
             return std::make_pair(std::string("--script play.txt --record bakkesmod/cfg/config.cfg.damaged-1"),
                                   folder.Path() / "bakkesmod/cfg/config.cfg.damaged-1");
         }},
        {"the module", nullptr,
         [suffix](const GameFolder& folder) {
             std::filesystem::create_directories(folder.Path() / "mods");
             std::filesystem::copy_file(testsupport::QuellorModulePath(), folder.Path() / "mods" / ("Q" + suffix));
             return std::make_pair("--module mods/Q" + suffix + " --script play.txt --record mods/Q" + suffix,
                                   folder.Path() / "mods" / ("Q" + suffix));
         }},
        {"a module a load line of the script loads", nullptr,
         [suffix](const GameFolder& folder) {
             std::filesystem::create_directories(folder.Path() / "mods");
             std::filesystem::copy_file(testsupport::QuellorModulePath(), folder.Path() / "mods" / ("Q" + suffix));
             WriteFile(folder.Path() / "loads.txt", "load mods/Q" + suffix + "\n");
             return std::make_pair("--script loads.txt --record mods/Q" + suffix, folder.Path() / "mods" / ("Q" + suffix));
         }},
        {"the picture script --render plays", nullptr,
         [suffix](const GameFolder& folder) {
             std::filesystem::create_directories(folder.Path() / "mods");
             std::filesystem::copy_file(testsupport::TestModulePath("good"), folder.Path() / "mods" / ("own" + suffix));
             const std::filesystem::path script = WriteFile(folder.Path() / "mods/own.pictures.txt", "frame 2\n");
             return std::make_pair("--module mods/own" + suffix + " --script play.txt --render pictures --record mods/own.pictures.txt",
                                   script);
         }},
        // A copy of the program and of the library it loads (beside it on
        // Windows; first on the library path on Linux), so that a slip here
        // destroys no file of the build.
        {"the SDK library the program runs on", nullptr,
         [](const GameFolder& folder) {
             const std::filesystem::path library = folder.Path() / "program" / testsupport::SdkLibraryPath().filename();
             return std::make_pair("--script play.txt --record " + Quoted(library), library);
         }},
        {"the screenshot", nullptr,
         [](const GameFolder& folder) {
             return std::make_pair(std::string("--script play.txt --gui --frames 1 --screenshot shot.png --record shot.png"),
                                   folder.Path() / "shot.png");
         }},
        {"a picture's folder", nullptr,
         [](const GameFolder& folder) {
             return std::make_pair(std::string("--script play.txt --render pictures --record pictures/toast.png"),
                                   folder.Path() / "pictures");
         }},
        {"standard output", testsupport::platform::kPosixShell,
         [](const GameFolder& folder) {
             return std::make_pair(std::string("--script play.txt --record /dev/stdout"), folder.Path() / "stdout.txt");
         }},
        {"the script through a linked folder", testsupport::platform::kSymbolicLinks,
         [](const GameFolder& folder) {
             std::filesystem::create_directory_symlink(folder.Path(), folder.Path() / "again");
             return std::make_pair(std::string("--script play.txt --record again/play.txt"), folder.Path() / "play.txt");
         }},
#ifdef _WIN32
        {"the script in other letters", nullptr,
         [](const GameFolder& folder) {
             return std::make_pair(std::string("--script play.txt --record PLAY.TXT"), folder.Path() / "play.txt");
         }},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.missingOnThisPlatform) {
            std::cout << "row not run here: " << c.missingOnThisPlatform << "\n";
            continue;
        }
        GameFolder folder;
        WriteFile(folder.Path() / "play.txt", "start 1\nskipKeybind \"x\"\n");
        WriteFile(folder.ConfigFile(), "skipMissingCheckbox \"1\"\n");
        const std::filesystem::path copies = folder.Path() / "program";
        std::filesystem::create_directories(copies);
        const std::filesystem::path program = copies / testsupport::HostProgramPath().filename();
        std::filesystem::copy_file(testsupport::HostProgramPath(), program);
        std::filesystem::copy_file(testsupport::SdkLibraryPath(), copies / testsupport::SdkLibraryPath().filename());
        const ScopedUnsetEnvironment libraries("LD_LIBRARY_PATH", copies.string());
        const auto [arguments, kept] = c.make(folder);
        ASSERT_FALSE(kept.empty());
        const bool existed = std::filesystem::exists(kept);
        const std::string before = existed && !std::filesystem::is_directory(kept) ? ReadFile(kept) : "";
        const std::string settings = ReadFile(folder.ConfigFile());
        const ProgramRun run = RunProgram(folder, "--game " + Quoted(folder.Path()) + " " + arguments, {}, "", program);
        EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
        EXPECT_NE(run.err.find("--record names"), std::string::npos) << run.err;
        EXPECT_TRUE(PrintedLines(run.out, "match").empty()) << run.out;
        if (std::string(c.what) == "standard output") {
            EXPECT_EQ(run.out.find("replay: "), std::string::npos) << "no recording in the transcript";
        } else {
            EXPECT_EQ(std::filesystem::exists(kept), existed);
            if (existed && !std::filesystem::is_directory(kept)) {
                EXPECT_EQ(ReadFile(kept), before);
            }
        }
        EXPECT_EQ(ReadFile(folder.ConfigFile()), settings);
    }
    // Beside the pictures' folder, and beside the stored settings under a
    // name of its own, a recording is no clash.
    GameFolder folder;
    WriteFile(folder.Path() / "play.txt", "note x\n");
    std::filesystem::create_directories(folder.ConfigFile().parent_path());
    const ProgramRun beside = RunProgram(folder, "--game " + Quoted(folder.Path()) +
                                                     " --script play.txt --render pictures --record bakkesmod/cfg/session.txt");
    EXPECT_EQ(beside.err.find("--record names"), std::string::npos) << beside.err;
    EXPECT_NE(beside.exitCode, 2) << beside.err;
    EXPECT_NE(ReadFile(folder.Path() / "bakkesmod/cfg/session.txt").find("note x\n"), std::string::npos);
}

// A script that cannot be read runs nothing and says why: exit 2 before
// anything runs, never an empty script. A pipe cannot hold the program.
TEST(Program, AScriptThatCannotBeReadRunsNothing)
{
    struct Case {
        const char* what;
        const char* missingOnThisPlatform;
        void (*make)(const std::filesystem::path& script);
    };
    const Case cases[] = {
        {"a folder", nullptr, [](const std::filesystem::path& script) { std::filesystem::create_directories(script / "x"); }},
        {"no file", nullptr, [](const std::filesystem::path&) {}},
        {"a named pipe without a writer", testsupport::platform::kNamedPipes,
         [](const std::filesystem::path& script) {
#ifndef _WIN32
             ASSERT_EQ(mkfifo(script.c_str(), 0644), 0);
#else
             (void)script;
#endif
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.missingOnThisPlatform) {
            std::cout << "row not run here: " << c.missingOnThisPlatform << "\n";
            continue;
        }
        GameFolder folder;
        c.make(folder.Path() / "play.txt");
        const ProgramRun run = RunProgram(folder, "--game " + Quoted(folder.Path()) + " --script play.txt --record rec.txt");
        EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
        EXPECT_NE(run.err.find("cannot read"), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_FALSE(std::filesystem::exists(folder.Path() / "rec.txt")) << "nothing opened for writing";
    }
    // With a window and no script, no script is read: the game folder is no script.
    const ScopedUnsetEnvironment noDisplay("DISPLAY");
    GameFolder folder;
    const ProgramRun run = RunProgram(folder, "--game " + Quoted(folder.Path()) + " --gui --frames 1");
    EXPECT_EQ(run.err.find("cannot read"), std::string::npos) << run.err;
    EXPECT_EQ(run.exitCode, 32) << "the window alone failed: " << run.err;
}

// Stored settings that are no regular file (a pipe, a device) are not read,
// and the program neither waits nor reads without end: it says so and
// saves nothing.
TEST(Program, StoredSettingsThatAreNoFileAreNotRead)
{
    QUELLOR_SKIP_WITHOUT(kNamedPipes);
#ifndef _WIN32
    for (const bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "a named pipe" : "a link to /dev/zero");
        GameFolder folder;
        std::filesystem::create_directories(folder.ConfigFile().parent_path());
        if (pipe) ASSERT_EQ(mkfifo(folder.ConfigFile().c_str(), 0644), 0);
        else std::filesystem::create_symlink("/dev/zero", folder.ConfigFile());
        WriteFile(folder.Path() / "play.txt", "start 3\n");
        const ProgramRun run = RunProgram(folder, "--game " + Quoted(folder.Path()) + " --module " +
                                                      Quoted(testsupport::QuellorModulePath()) + " --script play.txt");
        EXPECT_EQ(run.exitCode, 8) << "the module's start-up save could not be kept\n" << run.out << run.err;
        EXPECT_TRUE(AnyContains(PrintedLines(run.out, "settings"), "not a regular file")) << run.out;
        EXPECT_TRUE(AnyContains(PrintedLines(run.out, "match"), "match started")) << run.out;
        EXPECT_EQ(std::filesystem::is_fifo(folder.ConfigFile()), pipe);
        EXPECT_EQ(std::filesystem::is_symlink(folder.ConfigFile()), !pipe);
    }
#endif
}

// A byte-order mark at the start of a script or of the stored settings (as
// Windows editors write them) is no part of the first line.
TEST(Program, AByteOrderMarkStartsNoLine)
{
    GameFolder folder;
    WriteFile(folder.ConfigFile(), "\xEF\xBB\xBFskipMissingCheckbox \"1\"\n");
    WriteFile(folder.Path() / "play.txt", "\xEF\xBB\xBFnote first\nskipMissingCheckbox\n");
    const ProgramRun run = RunProgram(folder, "--game " + Quoted(folder.Path()) + " --module " +
                                                  Quoted(testsupport::QuellorModulePath()) + " --script play.txt");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(PrintedLines(run.out, "match"), std::vector<std::string>{"match     -- first"}) << run.out;
    EXPECT_TRUE(AnyContains(PrintedLines(run.out, "settings"), "restored skipMissingCheckbox = \"1\"")) << run.out;
    EXPECT_FALSE(AnyContains(PrintedLines(run.out, "settings"), "ignored")) << run.out;
    EXPECT_EQ(ReadFile(folder.ConfigFile()).find("\xEF\xBB\xBF"), std::string::npos) << "saved without it";
}

// A line longer than the longest line the host takes is not run, and is
// said by its number and length; one at the limit runs. A line of any
// length costs the memory of a short one.
TEST(Program, AnOverlongScriptLineIsRefusedByItsLength)
{
    const std::size_t most = host::kMaxLineLength;
    struct Case {
        const char* what;
        std::string line;
        int status;
    };
    const Case cases[] = {
        {"at the limit", "note " + std::string(most - 5, 'x'), 0},
        {"at the limit, with a carriage return", "note " + std::string(most - 5, 'x') + "\r", 0},
        {"one past it", "note " + std::string(most - 4, 'x'), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameFolder folder;
        WriteFile(folder.Path() / "play.txt", "note before\n" + c.line + "\nnote after\n");
        const ProgramRun run = RunProgram(folder, "--game " + Quoted(folder.Path()) + " --script play.txt");
        EXPECT_EQ(run.exitCode, c.status) << run.err;
        const auto notes = PrintedLines(run.out, "match");
        EXPECT_EQ(notes.size(), c.status == 0 ? 3u : 2u) << run.out;
        EXPECT_EQ(notes.back(), "match     -- after") << "the script went on";
        if (c.status != 0) {
            EXPECT_NE(run.err.find("line 2 of the script is " + std::to_string(most + 1) + " bytes long"),
                      std::string::npos)
                << run.err;
        } else {
            EXPECT_TRUE(run.err.empty()) << run.err;
        }
    }
}

TEST(Program, AnEnormousScriptLineRunsInTheMemoryOfAShortOne)
{
    QUELLOR_SKIP_WITHOUT(kChildPeakMemory);
    GameFolder folder;
    const auto peak = [&](std::size_t pairs) {
        return PeakPlaying(folder, [pairs](std::ostream& script) {
            script << "start 3\n";
            for (std::size_t i = 0; i < pairs; ++i) script << "a ";
            script << "\nnote after\n";
        });
    };
    ExpectNoGrowth(peak(10), peak(16u << 20), "a short line and one of 32 MB of \"a a a ...\"");
}

// A module whose command runs itself through the console, or whose change
// callback sets its own variable, is stopped at a fixed depth with a message
// naming it; the host and the script go on.
TEST(Program, ModuleCodeNestedWithoutEndIsStoppedAndNamed)
{
    struct Case {
        const char* line;
        const char* refused;  // the start of the console's answer at the bound
    };
    const Case cases[] = {{"testnest", "Refused \"testnest\""}, {"testEcho 1", "Refused value \"1\" for testEcho"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        GameFolder folder;
        WriteFile(folder.Path() / "play.txt", std::string(c.line) + "\nnote after\n");
        const ProgramRun run = RunProgram(folder, "--game " + Quoted(folder.Path()) + " --module " +
                                                      Quoted(testsupport::TestModulePath("nesting")) +
                                                      " --script play.txt");
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        const auto console = PrintedLines(run.out, "console");
        std::vector<std::string> refusals;
        for (const std::string& line : console)
            if (line.find("nested 16 deep (TestModule)") != std::string::npos) refusals.push_back(line);
        ASSERT_EQ(refusals.size(), 1u) << run.out;
        EXPECT_NE(refusals[0].find(c.refused), std::string::npos) << refusals[0];
        EXPECT_EQ(PrintedLines(run.out, "match"), std::vector<std::string>{"match     -- after"});
    }
}

// Runs a command line of the POSIX shell; its exit status.
int Shell(const std::string& command)
{
    const int status = std::system(command.c_str());
#ifdef _WIN32
    return status;
#else
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

// Every output is checked: a transcript that cannot be written, a
// standard output closed or a pipe whose reader left, and a recording into
// such a pipe, are each said once and a bit of the exit status; the
// script runs to its end, and no file takes a closed stream's place.
TEST(Program, EveryOutputIsChecked)
{
    QUELLOR_SKIP_WITHOUT(kPosixShell);
    std::string script = "start 3\n";
    for (int i = 0; i < 3000; ++i) script += "note the line numbered " + std::to_string(i) + "\n";
    script += "skipMissingCheckbox 1\n";
    struct Case {
        const char* what;
        std::string redirections;  // for the program, its recording rec.txt or the pipe pipe
        bool recordingIntoThePipe;
        int status;
        const char* said;  // once on standard error
    };
    const Case cases[] = {
        {"standard output closed, a recording open", ">&-", false, 64, "standard output is closed"},
        {"standard output a pipe whose reader leaves", "| head -c 1 >/dev/null", false, 64,
         "the transcript could not be written"},
        {"the recording a pipe whose reader leaves", ">/dev/null", true, 16, "stopped here"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameFolder folder;
        WriteFile(folder.Path() / "play.txt", script);
        const std::filesystem::path pipe = folder.Path() / "pipe";
        const std::filesystem::path err = folder.Path() / "stderr.txt";
        const std::filesystem::path status = folder.Path() / "status.txt";
        std::string before;
        if (c.recordingIntoThePipe) {
            ASSERT_EQ(Shell("mkfifo " + Quoted(pipe)), 0);
            before = "(head -c 1 " + Quoted(pipe) + " >/dev/null &); ";
        }
        const std::string record = c.recordingIntoThePipe ? Quoted(pipe) : std::string("rec.txt");
        const std::string command = before + "{ " + Quoted(testsupport::HostProgramPath()) + " --game " +
                                    Quoted(folder.Path()) + " --module " + Quoted(testsupport::QuellorModulePath()) +
                                    " --script play.txt --record " + record + " 2>" + Quoted(err) +
                                    (c.redirections.rfind("|", 0) == 0 ? "" : " " + c.redirections) +
                                    " </dev/null; echo $? >" + Quoted(status) + "; } " +
                                    (c.redirections.rfind("|", 0) == 0 ? c.redirections : "");
        Shell(command);
        EXPECT_EQ(ReadFile(status), std::to_string(c.status) + "\n") << ReadFile(err);
        const std::string said = ReadFile(err);
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_EQ(said.find(c.said), said.rfind(c.said)) << "said once: " << said;
        EXPECT_NE(ReadFile(folder.ConfigFile()).find("skipMissingCheckbox \"1\""), std::string::npos)
            << "the script ran to its end";
        if (!c.recordingIntoThePipe) {
            const std::string recorded = ReadFile(folder.Path() / "rec.txt");
            EXPECT_EQ(recorded.find("match     "), std::string::npos) << "no transcript in the recording";
            EXPECT_NE(recorded.find("skipMissingCheckbox 1\n"), std::string::npos) << "the recording whole";
        }
    }
}

// A recording is held while it is written: a second program recording
// into the same file is refused before it runs anything, and the first
// one's recording stays whole.
TEST(Program, ASecondProgramRecordingIntoTheSameFileIsRefused)
{
    QUELLOR_SKIP_WITHOUT(kPosixShell);
    GameFolder folder;
    const std::string host = Quoted(testsupport::HostProgramPath()) + " --game " + Quoted(folder.Path());
    // The first reads its script from a pipe that stays open until told.
    const std::filesystem::path go = folder.Path() / "go";
    ASSERT_EQ(Shell("mkfifo " + Quoted(go)), 0);
    Shell("(" + host + " --script - --record rec.txt <" + Quoted(go) + " >/dev/null 2>&1; echo $? >" +
          Quoted(folder.Path() / "first.txt") + ") & exec 3>" + Quoted(go) + "; echo 'note first' >&3; " +
          "while ! grep -q 'note first' " + Quoted(folder.Path() / "rec.txt") + " 2>/dev/null; do sleep 0.05; done; " +
          host + " --script - --record rec.txt </dev/null >/dev/null 2>" + Quoted(folder.Path() / "second.txt") +
          "; echo $? >" + Quoted(folder.Path() / "status.txt") + "; echo 'note last' >&3; exec 3>&-; wait");
    EXPECT_EQ(ReadFile(folder.Path() / "status.txt"), "2\n") << ReadFile(folder.Path() / "second.txt");
    EXPECT_NE(ReadFile(folder.Path() / "second.txt").find("another program"), std::string::npos)
        << ReadFile(folder.Path() / "second.txt");
    EXPECT_EQ(ReadFile(folder.Path() / "first.txt"), "0\n");
    const std::string recorded = ReadFile(folder.Path() / "rec.txt");
    EXPECT_NE(recorded.find("note first\n"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("note last\n"), std::string::npos) << recorded;
}

// The stored file is replaced as the player left it: a link at config.cfg
// (or at its folder) stays a link and its target is replaced in its own
// folder, the file's permissions stay, and a file the player made read-only
// is not replaced: the save fails and says why.
TEST(Program, TheStoredFileIsReplacedAsThePlayerLeftIt)
{
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        const char* missingOnThisPlatform;
        // Makes the stored file; returns the file that holds the settings.
        fs::path (*make)(const GameFolder& folder);
        int status;
    };
    const Case cases[] = {
        {"a link at config.cfg", testsupport::platform::kSymbolicLinks,
         [](const GameFolder& folder) {
             const fs::path real = WriteFile(folder.Path() / "elsewhere" / "real.cfg", "skipEnableCheckbox \"1\"\n");
             fs::create_directories(folder.ConfigFile().parent_path());
             fs::create_symlink(real, folder.ConfigFile());
             return real;
         },
         0},
        {"a link at the cfg folder", testsupport::platform::kSymbolicLinks,
         [](const GameFolder& folder) {
             const fs::path real = WriteFile(folder.Path() / "shared-cfg" / "config.cfg", "skipEnableCheckbox \"1\"\n");
             fs::create_directories(folder.Path() / "bakkesmod");
             fs::create_directory_symlink(folder.Path() / "shared-cfg", folder.Path() / "bakkesmod" / "cfg");
             return real;
         },
         0},
        {"a file only its owner reads", testsupport::platform::kPermissionBits,
         [](const GameFolder& folder) {
             WriteFile(folder.ConfigFile(), "skipEnableCheckbox \"1\"\n");
             fs::permissions(folder.ConfigFile(), fs::perms::owner_read | fs::perms::owner_write);
             return folder.ConfigFile();
         },
         0},
        {"a read-only file", nullptr,
         [](const GameFolder& folder) {
             WriteFile(folder.ConfigFile(), "skipEnableCheckbox \"1\"\n");
             fs::permissions(folder.ConfigFile(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                             fs::perm_options::remove);
             return folder.ConfigFile();
         },
         8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.missingOnThisPlatform) {
            std::cout << "row not run here: " << c.missingOnThisPlatform << "\n";
            continue;
        }
        GameFolder folder;
        const fs::path real = c.make(folder);
        const bool linked = fs::is_symlink(folder.ConfigFile());
        const fs::perms permissions = fs::status(real).permissions();
        WriteFile(folder.Path() / "play.txt", "skipMissingCheckbox 1\n");
        const ProgramRun run = RunProgram(folder, "--game " + Quoted(folder.Path()) + " --module " +
                                                      Quoted(testsupport::QuellorModulePath()) + " --script play.txt");
        EXPECT_EQ(run.exitCode, c.status) << run.out << run.err;
        EXPECT_EQ(fs::is_symlink(folder.ConfigFile()), linked);
        EXPECT_EQ(fs::status(real).permissions(), permissions);
        const std::string stored = ReadFile(real);
        if (c.status == 0) {
            EXPECT_NE(stored.find("skipMissingCheckbox \"1\""), std::string::npos) << stored;
            EXPECT_NE(stored.find("skipEnableCheckbox \"1\""), std::string::npos) << stored;
        } else {
            EXPECT_EQ(stored, "skipEnableCheckbox \"1\"\n");
            EXPECT_TRUE(AnyContains(PrintedLines(run.out, "settings"), "it is read-only")) << run.out;
        }
        for (const auto& entry : fs::directory_iterator(real.parent_path()))
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
        // Writable again, so that the folder can go (Windows removes no read-only file).
        fs::permissions(real, fs::perms::owner_write, fs::perm_options::add);
    }
}

// What the panel's buttons did goes into the recording as a note beside
// the click that did it.
TEST(Program, ThePanelsActionsAreNotedInTheRecording)
{
    const auto sandbox = testsupport::SandboxBuilder().WithoutModule().Build();
    ASSERT_TRUE(sandbox->runner->RunLine("gui panel"));
    ASSERT_TRUE(sandbox->runner->RunLine("frame 2"));
    const ImVec2 button = host::SandboxPanel::ButtonCentre(*sandbox->runner->Input().Gui(), "Goal blue");
    GameFolder folder;
    WriteFile(folder.Path() / "play.txt",
              "start 3\ngui panel\nframe 2\n" + host::PositionLine("click", button.x, button.y) + "\nframe 2\n");
    const ProgramRun run = RunProgram(folder, "--game " + Quoted(folder.Path()) + " --script play.txt --record rec.txt");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(AnyContains(PrintedLines(run.out, "match"), "goal for blue")) << run.out;
    const std::string recorded = ReadFile(folder.Path() / "rec.txt");
    EXPECT_NE(recorded.find("\n# panel Goal blue\n"), std::string::npos) << recorded;
}

// Standard input is the script only when the script is read from it: a
// recording into the file standard input reads is refused then, and only
// then.
TEST(Program, StandardInputIsTheScriptOnlyWhenItIsRead)
{
    for (const bool readFromStandardInput : {true, false}) {
        SCOPED_TRACE(readFromStandardInput ? "--script -" : "--script play.txt");
        GameFolder folder;
        const std::filesystem::path input = WriteFile(folder.Path() / "input.txt", "note from standard input\n");
        WriteFile(folder.Path() / "play.txt", "note from the file\n");
        const ProgramRun run =
            RunProgram(folder,
                       "--game " + Quoted(folder.Path()) + " --script " +
                           (readFromStandardInput ? std::string("-") : std::string("play.txt")) + " --record input.txt",
                       input);
        if (readFromStandardInput) {
            EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
            EXPECT_NE(run.err.find("--record names the script (standard input)"), std::string::npos) << run.err;
            EXPECT_EQ(ReadFile(input), "note from standard input\n");
        } else if (testsupport::platform::kShellHoldsStandardInput) {
            // The system refuses the write itself: the file stays whole.
            EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
            EXPECT_NE(run.err.find("cannot write"), std::string::npos) << run.err;
            EXPECT_EQ(ReadFile(input), "note from standard input\n");
        } else {
            EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
            EXPECT_EQ(PrintedLines(run.out, "match"), std::vector<std::string>{"match     -- from the file"});
            EXPECT_NE(ReadFile(input).find("note from the file\n"), std::string::npos) << "it holds the recording";
        }
    }
}

// What a start does with the stored file: a damaged one is set aside once,
// however many of its lines are refused and when; and once a module's
// values are restored the file is saved with them, its damaged lines gone
// and the module's own values in it.
TEST(Program, AStartSetsADamagedFileAsideOnceAndSavesWhatItRestored)
{
    struct Case {
        const char* what;
        std::string stored;
        std::size_t setAside;  // copies of the damaged file
    };
    const Case cases[] = {
        {"a file of binds alone", "bind G \"testcommand\"\n", 0},
        {"a damaged line", "bind G \"testcommand\"\nnot a setting\n", 1},
        {"a damaged line and a value refused at restore", "bind G \"testcommand\"\nnot a setting\ntestRange \"50\"\n", 1},
        {"a value refused at restore alone", "bind G \"testcommand\"\ntestRange \"50\"\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameFolder folder;
        WriteFile(folder.ConfigFile(), c.stored);
        WriteFile(folder.Path() / "play.txt", "note x\n");
        const ProgramRun run = RunProgram(folder, "--game " + Quoted(folder.Path()) + " --module " +
                                                      Quoted(testsupport::TestModulePath("good")) + " --script play.txt");
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        std::size_t copies = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.ConfigFile().parent_path()))
            if (entry.path().filename().string().rfind("config.cfg.damaged-", 0) == 0) {
                ++copies;
                EXPECT_EQ(ReadFile(entry.path()), c.stored) << "the file as it was read";
            }
        EXPECT_EQ(copies, c.setAside);
        const std::string saved = ReadFile(folder.ConfigFile());
        EXPECT_NE(saved.find("testRange \"5\""), std::string::npos) << "the module's value, saved at start\n" << saved;
        EXPECT_NE(saved.find("bind G \"testcommand\""), std::string::npos) << saved;
        EXPECT_EQ(saved.find("not a setting"), std::string::npos) << saved;
    }
}

// A stored file is read up to a bound: one at the bound is read, one a byte
// past it is not read, and so never written over.
TEST(Program, StoredSettingsAreReadUpToABound)
{
    const std::size_t most = host::FileSystem::kMaxReadSize;
    for (const std::size_t size : {most, most + 1}) {
        SCOPED_TRACE(size);
        GameFolder folder;
        // Comment lines, and a value the host restores.
        std::string stored = "skipMissingCheckbox \"1\"\n";
        const std::string comment = "// " + std::string(1020, 'x') + "\n";
        while (stored.size() + comment.size() <= size) stored += comment;
        stored += "//" + std::string(size - stored.size() - 3, 'y') + "\n";
        ASSERT_EQ(stored.size(), size);
        WriteFile(folder.ConfigFile(), stored);
        WriteFile(folder.Path() / "play.txt", "note x\n");
        const ProgramRun run = RunProgram(folder, "--game " + Quoted(folder.Path()) + " --module " +
                                                      Quoted(testsupport::QuellorModulePath()) + " --script play.txt");
        const auto settings = PrintedLines(run.out, "settings");
        if (size == most) {
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_TRUE(AnyContains(settings, "restored skipMissingCheckbox = \"1\"")) << run.out.substr(0, 2000);
        } else {
            EXPECT_EQ(run.exitCode, 8) << "nothing could be saved\n" << run.err;
            EXPECT_TRUE(AnyContains(settings, "larger than")) << run.out.substr(0, 2000);
            EXPECT_EQ(ReadFile(folder.ConfigFile()), stored) << "never written over";
        }
    }
}

}  // namespace
