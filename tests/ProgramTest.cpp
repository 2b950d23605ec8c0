// The sandbox host program as a user runs it: its options, its exit codes,
// and the transcript it prints, from the host's first report on.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <cstdlib>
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

// Runs the program from the test's own folder, with no input.
ProgramRun RunProgram(const GameFolder& folder, const std::string& arguments)
{
    const std::filesystem::path out = folder.Path() / "stdout.txt";
    const std::filesystem::path err = folder.Path() / "stderr.txt";
    std::string command = Quoted(testsupport::HostProgramPath()) + " " + arguments + " <" +
#ifdef _WIN32
                          "NUL" +
#else
                          "/dev/null" +
#endif
                          " >" + Quoted(out) + " 2>" + Quoted(err);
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
    const ProgramRun run = RunProgram(folder, "--game " + Quoted(folder.Path()));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const auto settings = PrintedLines(run.out, "settings");
    EXPECT_TRUE(AnyContains(settings, "set aside")) << run.out;
    EXPECT_TRUE(AnyContains(settings, "restored bind G")) << run.out;
}

TEST(Program, AnUnreadableSettingsFileSaysNothingWillBeSaved)
{
    GameFolder folder;
    std::filesystem::create_directories(folder.Path() / "bakkesmod/cfg/config.cfg");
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
    EXPECT_NE(ReadFile(folder.Path() / "bakkesmod/cfg/config.cfg").find("skipMissingCheckbox \"1\""), std::string::npos);
}

// Under a file-size limit the program goes on: the save fails with the
// system's reason, is reported, and leaves the stored file as it was,
// instead of the process dying of SIGXFSZ in the middle of it.
TEST(Program, AFileSizeLimitFailsTheSaveAndTheProgramGoesOn)
{
    QUELLOR_SKIP_WITHOUT(kFileSizeLimit);
    GameFolder folder;
    const std::filesystem::path config = folder.Path() / "bakkesmod/cfg/config.cfg";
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
    EXPECT_NE(transcript.find("exit 0"), std::string::npos) << transcript;
    EXPECT_TRUE(AnyContains(PrintedLines(transcript, "settings"), "File too large")) << transcript;
    EXPECT_TRUE(AnyContains(PrintedLines(transcript, "game"), "Quellor: ReadyUp")) << transcript;
    EXPECT_EQ(ReadFile(config), "skipMissingCheckbox \"1\"\n");
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "bakkesmod/cfg/config.cfg.tmp"));
}

}  // namespace
