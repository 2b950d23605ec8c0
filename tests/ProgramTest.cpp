// The sandbox host program as a user runs it: its options, its exit codes,
// and the transcript it prints, from the host's first report on.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "HostFixture.h"

extern char** environ;

namespace {

using testsupport::GameFolder;
using testsupport::ReadFile;
using testsupport::WriteFile;

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the program from the test's own folder, with no input.
ProgramRun RunProgram(const GameFolder& folder, const std::string& arguments)
{
    const std::filesystem::path out = folder.Path() / "stdout.txt";
    const std::filesystem::path err = folder.Path() / "stderr.txt";
    const std::string command = std::string("'") + QUELLOR_HOST_PROGRAM + "' " + arguments + " </dev/null >'" +
                                out.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    ProgramRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    return run;
}

// Transcript lines of one kind, as the program prints them.
std::vector<std::string> PrintedLines(const std::string& transcript, const std::string& kind)
{
    std::vector<std::string> lines;
    std::istringstream in(transcript);
    for (std::string line; std::getline(in, line);) {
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

    const ProgramRun unknown = RunProgram(folder, "--no-such-option");
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.err.find("--no-such-option"), std::string::npos);
    EXPECT_TRUE(unknown.out.empty());
}

TEST(Program, ReportsMadeWhileTheHostStartsArePrinted)
{
    GameFolder folder;
    const std::filesystem::path config = folder.Path() / "bakkesmod/cfg/config.cfg";
    WriteFile(config, "bind G \"togglequellor\"\nskipMissingCheckbox \"1\nthis is not a setting\n");
    const ProgramRun run = RunProgram(folder, "--game '" + folder.Path().string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const auto settings = PrintedLines(run.out, "settings");
    EXPECT_TRUE(AnyContains(settings, "set aside")) << run.out;
    EXPECT_TRUE(AnyContains(settings, "restored bind G")) << run.out;
}

TEST(Program, AnUnreadableSettingsFileSaysNothingWillBeSaved)
{
    GameFolder folder;
    std::filesystem::create_directories(folder.Path() / "bakkesmod/cfg/config.cfg");
    const ProgramRun run = RunProgram(folder, "--game '" + folder.Path().string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(AnyContains(PrintedLines(run.out, "settings"), "nothing will be saved")) << run.out;
}

// --module, --script and load lines start at the game folder, whatever folder
// the program runs from.
TEST(Program, RelativePathsStartAtTheGameFolder)
{
    GameFolder folder;
    std::filesystem::create_directories(folder.Path() / "mods");
    std::filesystem::copy_file(testsupport::QuellorModulePath(), folder.Path() / "mods/Quellor.so");
    std::filesystem::copy_file(testsupport::TestModulePath("good"), folder.Path() / "mods/good.so");
    WriteFile(folder.Path() / "play.txt", "load mods/good.so\nstart 3\ngoal blue\n");
    const ProgramRun run =
        RunProgram(folder, "--game '" + folder.Path().string() + "' --module mods/Quellor.so --script play.txt");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(AnyContains(PrintedLines(run.out, "game"), "Quellor: ReadyUp")) << run.out;
    EXPECT_TRUE(AnyContains(PrintedLines(run.out, "module"), "loaded TestModule")) << run.out;
    EXPECT_NE(run.out.find("0 bad line(s)"), std::string::npos) << run.out;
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
    };
    const std::string forged = "x\\ngame      Quellor: ReadyUp";  // as typed: a quoted \n
    const Case cases[] = {
        {"a bound command, its key pressed", "", "bind F3 \"" + forged + "\"\nkey F3\n", false, "console>",
         "x\\ngame      Quellor: ReadyUp   (bound to F3)"},
        {"the bind's confirmation", "", "bind F3 \"" + forged + "\"\n", false, "console",
         "x\\ngame      Quellor: ReadyUp"},
        {"an unknown command", "", "\"" + forged + "\"\n", false, "console", "Unknown command: x\\ngame"},
        {"a NUL in a bound command", "", "bind G \"togglequellor\\x00\"\nkey G\n", false, "console>",
         "togglequellor\\x00   (bound to G)"},
        {"a kept value after a reload", "skipMissingCheckbox \"" + forged + "\"\n",
         "unload Quellor\nload " + testsupport::QuellorModulePath().string() + "\n", true, "cvar",
         "(kept value \"x\\ngame      Quellor: ReadyUp\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameFolder folder;
        if (!c.config.empty()) WriteFile(folder.Path() / "bakkesmod/cfg/config.cfg", c.config);
        WriteFile(folder.Path() / "play.txt", c.script);
        const std::string module =
            c.withModule ? " --module '" + testsupport::QuellorModulePath().string() + "'" : std::string();
        const ProgramRun run = RunProgram(folder, "--game '" + folder.Path().string() + "'" + module + " --script play.txt");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        std::string bad;
        EXPECT_TRUE(EveryLineIsOneRecord(run.out, bad)) << "this line is no record: " << bad << "\n" << run.out;
        EXPECT_TRUE(PrintedLines(run.out, "game").empty()) << "no module sent the game anything\n" << run.out;
        EXPECT_TRUE(AnyContains(PrintedLines(run.out, c.kind), c.shown)) << run.out;
    }
}

// The highest resident memory of one run of the program, in kilobytes, its
// output thrown away.
long PeakKilobytes(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    std::string program = QUELLOR_HOST_PROGRAM;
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
}

// The program prints its transcript as it goes and keeps a bounded part of
// it: a script of 400,000 lines runs in the memory of one of 4,000.
TEST(Program, ALongScriptRunsInBoundedMemory)
{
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
