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
#include <fstream>
#include <sstream>

#include "HostFixture.h"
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
// read from a file.
ProgramRun RunProgram(const GameFolder& folder, const std::string& arguments,
                      const std::filesystem::path& input = std::filesystem::path())
{
    const std::filesystem::path out = folder.Path() / "stdout.txt";
    const std::filesystem::path err = folder.Path() / "stderr.txt";
#ifdef _WIN32
    const std::string nothing = "NUL";
#else
    const std::string nothing = "/dev/null";
#endif
    std::string command = Quoted(testsupport::HostProgramPath()) + " " + arguments + " <" +
                          (input.empty() ? nothing : Quoted(input)) + " >" + Quoted(out) + " 2>" + Quoted(err);
#ifdef _WIN32
    // cmd.exe drops the first and the last quote of a line with more than
    // two; this pair is the one it drops.
    command = "\"" + command + "\"";
#endif
#ifdef _WIN32
    // Through the wide call: the command may name paths beyond the local
    // code page.
    const int status = _wsystem(std::filesystem::u8path(command).c_str());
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

// The exit status adds up what went wrong, each failure its own code, so
// that a script can tell them apart; --help lists them.
TEST(Program, TheExitStatusSaysWhatFailed)
{
    struct Case {
        const char* what;
        std::string script;
        bool refusedModule;
        bool readOnlySettings;  // every save fails
        int status;
    };
    const Case cases[] = {
        {"all well", "start 3\nskipMissingCheckbox 1\ngoal blue\n", false, false, 0},
        {"a module refused", "start 3\n", true, false, 1},
        {"a bad line", "start 3\ngoal purple\ngoal blue\n", false, false, 4},
        {"a failed save", "start 3\nskipMissingCheckbox 1\n", false, true, 8},
        {"all three", "start 3\ngoal purple\nskipMissingCheckbox 1\n", true, true, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameFolder folder;
        WriteFile(folder.Path() / "play.txt", c.script);
        if (c.readOnlySettings) {
            WriteFile(folder.ConfigFile(), "");
            std::filesystem::permissions(folder.ConfigFile(), std::filesystem::perms::owner_write |
                                                                   std::filesystem::perms::group_write |
                                                                   std::filesystem::perms::others_write,
                                         std::filesystem::perm_options::remove);
        }
        std::string arguments = "--game " + Quoted(folder.Path()) + " --module " + Quoted(testsupport::QuellorModulePath());
        if (c.refusedModule) arguments += " --module no-such-module.so";
        const ProgramRun run = RunProgram(folder, arguments + " --script play.txt");
        EXPECT_EQ(run.exitCode, c.status) << run.out << run.err;
        EXPECT_NE(run.out.find("exit status " + std::to_string(c.status)), std::string::npos) << run.out;
        EXPECT_TRUE(AnyContains(PrintedLines(run.out, "match"), "match started")) << "the run went on";
    }
    const ProgramRun help = RunProgram(GameFolder(), "--help");
    for (const char* code : {"  1  a --module", "  4  a script line", "  8  the stored settings", "  16 the recording",
                             "  32 the window"})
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

// A session recorded with --record replays with --script, in a fresh game
// folder, to the same transcript; a script that draws frames runs its GUI
// from its first line, so the page acts while the script runs.
TEST(Program, ARecordedSessionReplaysToTheSameTranscript)
{
    GameFolder live;
    GameFolder again;
    const std::string module = " --module " + Quoted(testsupport::QuellorModulePath());
    WriteFile(live.Path() / "play.txt",
              "start 3\nopenmenu settings\nframe 2\nclick 1150 600\nwait 0.35\nskipMissingCheckbox 1\n"
              "leave Blue1\ngoal blue\nwait 1.234567\npress F2\ntype \"x y\"\nwheel -1\npad XboxTypeS_B\n"
              "panel Goal orange\ntogglequellor\nwait 3\n");
    const std::filesystem::path recording = live.Path() / "session.txt";
    const ProgramRun first = RunProgram(live, "--game " + Quoted(live.Path()) + module + " --script play.txt --record " +
                                                  Quoted(recording));
    EXPECT_EQ(first.exitCode, 0) << first.out << first.err;
    EXPECT_NE(first.out.find("0 bad line(s)"), std::string::npos) << first.out;
    EXPECT_TRUE(AnyContains(PrintedLines(first.out, "toast"), "teammate is missing")) << first.out;
    EXPECT_TRUE(AnyContains(PrintedLines(first.out, "event"), "(LeftMouseButton)")) << "the click on the game view";

    const ProgramRun replay =
        RunProgram(again, "--game " + Quoted(again.Path()) + module + " --script " + Quoted(recording));
    EXPECT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_EQ(replay.out, first.out) << ReadFile(recording);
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

// The program prints its transcript as it goes and keeps a bounded part of
// it: a script of 400,000 lines runs in the memory of one of 4,000.
TEST(Program, ALongScriptRunsInBoundedMemory)
{
    QUELLOR_SKIP_WITHOUT(kChildPeakMemory);
    GameFolder folder;
    const auto peak = [&](int lines) {
        {
            // Written a line at a time: the child's peak counts what this
            // process holds when it starts it.
            std::ofstream script(folder.Path() / "play.txt", std::ios::binary | std::ios::trunc);
            script << "start 3\n";
            for (int i = 0; i < lines; ++i)
                script << (i % 2 ? "-- a note, number " : "no_such_command ") << i << '\n';
        }
        return PeakKilobytes({"--game", folder.Path().string(), "--module",
                                      testsupport::QuellorModulePath().string(), "--script", "play.txt"});
    };
    const long small = peak(4000);
    const long large = peak(400000);
    ASSERT_GT(small, 0);
    ASSERT_GT(large, 0);
    EXPECT_LT(large, small + 8 * 1024) << "kilobytes at its peak: " << small << " for 4,000 lines, " << large
                                       << " for 400,000";
}

}  // namespace
