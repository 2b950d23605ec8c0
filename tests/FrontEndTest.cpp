// The two front ends draw the real page: headless pictures through EGL, and
// a real window under Xvfb. Both are checked for the page's own pixels.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <sys/wait.h>

#include <cstdlib>
#include <memory>

#include <fstream>
#include <sstream>

#include "GuiPass.h"
#include "HostFixture.h"
#include "SandboxPanel.h"
#include "HeadlessRenderer.h"
#include "QuellorPage.h"

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels{nullptr, stbi_image_free};
};

Picture ReadPicture(const std::filesystem::path& file)
{
    Picture picture;
    int channels = 0;
    picture.pixels.reset(stbi_load(file.c_str(), &picture.width, &picture.height, &channels, 4));
    return picture;
}

// Pixels that are not fully opaque: a picture of the screen has none.
int SeeThroughPixels(const Picture& picture)
{
    int count = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(picture.width) * picture.height; ++i)
        if (picture.pixels.get()[i * 4 + 3] != 255) ++count;
    return count;
}

// Pixels of the logo's yellow mark, and where they are.
struct Found {
    int count = 0;
    int minX = 1 << 30;
    int minY = 1 << 30;
};

Found LogoMarkPixels(const Picture& picture)
{
    Found found;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const unsigned char* p = picture.pixels.get() + (static_cast<std::size_t>(y) * picture.width + x) * 4;
            if (p[0] == 255 && p[1] == 196 && p[2] == 40) {
                ++found.count;
                found.minX = std::min(found.minX, x);
                found.minY = std::min(found.minY, y);
            }
        }
    }
    return found;
}

// The settings window opens at (40, 40), 820 by 420: the logo sits 65 pixels
// above its bottom edge, after the window's padding.
void ExpectTheLogoInThePage(const Picture& picture)
{
    ASSERT_TRUE(picture.pixels) << "no picture";
    const Found mark = LogoMarkPixels(picture);
    EXPECT_GT(mark.count, 300) << "the logo's mark is drawn";
    EXPECT_GE(mark.minX, 40 + 8);
    EXPECT_LE(mark.minX, 40 + 8 + 20);
    EXPECT_GE(mark.minY, 40 + 420 - 65);
    EXPECT_LE(mark.minY, 40 + 420 - 65 + 12);
}

// Quellor's picture script, which the build puts beside the module.
std::filesystem::path QuellorPictureScript()
{
    return std::filesystem::path(testsupport::QuellorModulePath()).replace_extension(".pictures.txt");
}

std::vector<std::string> ScriptLines(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (host::ReadScriptLine(in, line)) lines.push_back(line);
    return lines;
}

// Plays Quellor's picture script in the sandbox, its pictures rendered
// headless into the sandbox's pictures folder; the pictures it wrote.
std::vector<std::filesystem::path> PlayPictureScript(testsupport::Sandbox& sandbox, std::string* error)
{
    // The renderer is there before the frames it pictures.
    const std::unique_ptr<host::HeadlessRenderer> renderer =
        host::HeadlessRenderer::Create(sandbox.runner->Input(), 1280, 720, error);
    if (!renderer) return {};
    std::vector<std::filesystem::path> pictures;
    const std::filesystem::path folder = sandbox.folder / "pictures";
    std::filesystem::create_directories(folder);
    sandbox.runner->SetPictureTaker([&](const std::string& file, std::filesystem::path& written, std::string& why) {
        written = folder / file;
        if (!renderer->SavePicture(written.string(), &why)) return false;
        pictures.push_back(written);
        return true;
    });
    const bool played = sandbox.Play(ScriptLines(QuellorPictureScript()), error);
    sandbox.runner->SetPictureTaker(nullptr);
    if (!played) return {};
    return pictures;
}

TEST(FrontEnds, HeadlessPicturesShowThePage)
{
    const auto sandbox = testsupport::SandboxBuilder().WithoutMatch().Build();
    ASSERT_NE(sandbox->module, nullptr) << sandbox->loadError;
    std::string error;
    const auto pictures = PlayPictureScript(*sandbox, &error);
    ASSERT_EQ(pictures.size(), 4u) << error;
    for (const auto& file : pictures) {
        const Picture picture = ReadPicture(file);
        ASSERT_TRUE(picture.pixels) << file;
        EXPECT_EQ(SeeThroughPixels(picture), 0) << file;
    }
    ExpectTheLogoInThePage(ReadPicture(pictures.front()));
    // The capture window's picture shows no settings page.
    EXPECT_EQ(LogoMarkPixels(ReadPicture(pictures[2])).count, 0);
}

// The picture script's clicks land where the page's widgets are: the key
// list first, then "Set Keybind". Played as it stands, it shows what each
// picture is of: the list filtered, the capture window, G bound.
TEST(FrontEnds, ThePictureScriptClicksThePagesWidgets)
{
    const auto sandbox = testsupport::SandboxBuilder().WithoutMatch().Build();
    ASSERT_NE(sandbox->module, nullptr) << sandbox->loadError;
    std::vector<std::string> clicks;
    std::vector<std::string> widgets;
    std::string error;
    for (const std::string& line : ScriptLines(QuellorPictureScript())) {
        if (line.rfind("picture ", 0) == 0) continue;
        if (line.rfind("click ", 0) == 0) {
            const demo::QuellorPage page(*sandbox->runner->Input().Gui());
            const ImVec2 at = widgets.empty() ? page.KeyCombo() : page.SetKeybindButton();
            widgets.push_back(host::PositionLine("click", at.x, at.y));
            clicks.push_back(line);
        }
        ASSERT_TRUE(sandbox->Play({line}, &error)) << error;
    }
    EXPECT_EQ(clicks, widgets);
    EXPECT_EQ(sandbox->host->console().BindOf("G"), "togglequellor") << "the key captured after Set Keybind";
}

// Where nothing draws pictures (a runner given no taker), a picture line is
// a bad line that says so and records no picture.
TEST(FrontEnds, APictureLineWhereNothingDrawsIsRefused)
{
    const auto sandbox = testsupport::SandboxBuilder().WithoutMatch().Build();
    std::string error;
    ASSERT_TRUE(sandbox->Play({"frame 2"}, &error)) << error;
    EXPECT_FALSE(sandbox->runner->RunLine("picture one.png", &error));
    EXPECT_NE(error.find("nothing draws pictures here"), std::string::npos) << error;
    EXPECT_TRUE(sandbox->host->record().Texts(host::RecordKind::Picture).empty());
    EXPECT_FALSE(std::filesystem::exists(sandbox->folder / "one.png"));
}

// A script that drew frames headless before the pictures (as the demo does,
// its GUI running from the first line): the renderer makes the logo's
// texture afresh, so the page shows it.
TEST(FrontEnds, PicturesAfterHeadlessFramesShowTheLogo)
{
    const auto sandbox = testsupport::SandboxBuilder().Build();
    ASSERT_NE(sandbox->module, nullptr) << sandbox->loadError;
    std::string error;
    ASSERT_TRUE(sandbox->Play({"gui", "openmenu settings", "frame 3", "closemenu settings", "wait 1"}, &error)) << error;
    const auto pictures = PlayPictureScript(*sandbox, &error);
    ASSERT_EQ(pictures.size(), 4u) << error;
    ExpectTheLogoInThePage(ReadPicture(pictures.front()));
}

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// The program in folder with these arguments after --game, its standard
// input read from input (or empty).
ProgramRun RunHost(const testsupport::GameFolder& folder, const std::string& arguments,
                   const std::filesystem::path& input = "/dev/null")
{
    const std::filesystem::path out = folder.Path() / "out.txt";
    const std::filesystem::path err = folder.Path() / "err.txt";
    const std::string command = "'" + std::string(QUELLOR_HOST_PROGRAM) + "' --game '" + folder.Path().string() + "' " +
                                arguments + " >'" + out.string() + "' 2>'" + err.string() + "' <'" + input.string() + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, testsupport::ReadFile(out), testsupport::ReadFile(err)};
}

std::string ModuleOption(const std::filesystem::path& module)
{
    return "--module '" + module.string() + "'";
}

// --render plays the loaded module's picture script and changes nothing a
// player stored, though the script binds G as a player would: not the
// file, and no copy of a damaged one is made either.
TEST(FrontEnds, RenderPlaysTheModulesPictureScriptAndKeepsTheStoredSettings)
{
    testsupport::GameFolder folder;
    const std::string stored = "skipKeybind \"F5\"\nbind F5 \"togglequellor\"\nnot a setting\n";
    testsupport::WriteFile(folder.ConfigFile(), stored);
    const ProgramRun run =
        RunHost(folder, ModuleOption(testsupport::QuellorModulePath()) + " --render pictures --record session.txt");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // The picture script is no part of the session recorded: its replay
    // binds nothing and draws no pictures.
    const std::string recorded = testsupport::ReadFile(folder.Path() / "session.txt");
    EXPECT_NE(recorded.find("load "), std::string::npos) << recorded;
    EXPECT_EQ(recorded.find("picture "), std::string::npos) << recorded;
    EXPECT_EQ(recorded.find("click"), std::string::npos) << recorded;
    EXPECT_NE(run.out.find("settings  nothing is written to " + folder.ConfigFile().string() + " this run\n"),
              std::string::npos)
        << run.out;
    for (const char* name : {"settings-page.png", "key-list-left.png", "capture-window.png", "toast.png"}) {
        const Picture picture = ReadPicture(folder.Path() / "pictures" / name);
        ASSERT_TRUE(picture.pixels) << name;
        EXPECT_EQ(picture.width, 1280) << name;
        EXPECT_EQ(picture.height, 720) << name;
        EXPECT_NE(run.out.find("picture   " + (folder.Path() / "pictures" / name).string() + "\n"), std::string::npos)
            << run.out;
    }
    EXPECT_NE(run.out.find("bind G"), std::string::npos) << "the script bound G in the run: " << run.out;
    EXPECT_EQ(testsupport::ReadFile(folder.ConfigFile()), stored);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.ConfigFile().parent_path()),
                            std::filesystem::directory_iterator()),
              1)
        << "the damaged file is not set aside";
}

// --render with what it cannot use: each says why on standard error, makes
// no picture, and exits 32 and nothing else.
TEST(FrontEnds, RenderWithNothingToDrawOrNowhereToPutItExits32)
{
    struct Case {
        const char* what;
        std::string arguments;
        const char* said;
    };
    testsupport::GameFolder folder;
    testsupport::WriteFile(folder.Path() / "afile", "x");
    const std::filesystem::path own = testsupport::TestModulePath("good");
    // A module of one's own whose picture script holds a line longer than a
    // line may be: named on standard error with its number and length.
    std::filesystem::create_directories(folder.Path() / "mods");
    std::filesystem::copy_file(own, folder.Path() / "mods" / own.filename());
    testsupport::WriteFile(folder.Path() / "mods" / own.filename().replace_extension(".pictures.txt"),
                           "frame 2\nnote " + std::string(70000, 'x') + "\n");
    const std::vector<Case> cases = {
        {"a picture script's line too long", ModuleOption(folder.Path() / "mods" / own.filename()) + " --render pictures",
         "bytes long, more than the"},
        {"a module with no picture script", ModuleOption(own) + " --render pictures", "no picture script"},
        {"no module", "--render pictures", "no picture script"},
        {"a folder that is a file", ModuleOption(testsupport::QuellorModulePath()) + " --render afile",
         "cannot make the folder"},
        {"a folder under a file", ModuleOption(testsupport::QuellorModulePath()) + " --render afile/pictures",
         "cannot make the folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun run = RunHost(folder, c.arguments);
        EXPECT_EQ(run.status, 32) << run.out << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("picture   "), std::string::npos) << run.out;
        EXPECT_FALSE(std::filesystem::exists(folder.Path() / "pictures" / "settings-page.png"));
    }
}

// A picture line in any script: drawn headless, in the transcript; one that
// cannot be written is said in the transcript and fails the run with 32.
TEST(FrontEnds, APictureLineIsDrawnHeadlessOrFailsTheRun)
{
    testsupport::GameFolder folder;
    testsupport::WriteFile(folder.Path() / "good.txt", "frame 2\npicture one.png\n");
    testsupport::WriteFile(folder.Path() / "bad.txt", "frame 2\npicture no/such/folder/one.png\n");
    testsupport::WriteFile(folder.Path() / "early.txt", "gui\npicture early.png\n");
    const ProgramRun good = RunHost(folder, "--script good.txt");
    EXPECT_EQ(good.status, 0) << good.out << good.err;
    EXPECT_TRUE(ReadPicture(folder.Path() / "one.png").pixels);
    EXPECT_NE(good.out.find("picture   " + (folder.Path() / "one.png").string() + "\n"), std::string::npos) << good.out;
    // Into a folder that is not there; before any frame; on standard input,
    // which the renderer does not look through before it runs.
    for (const char* script : {"--script bad.txt", "--script early.txt", "--script -"}) {
        SCOPED_TRACE(script);
        const ProgramRun bad = RunHost(folder, script, folder.Path() / "good.txt");
        EXPECT_EQ(bad.status, 32) << bad.out << bad.err;
        EXPECT_NE(bad.out.find("No picture"), std::string::npos) << bad.out;
        EXPECT_EQ(bad.out.find("picture   "), std::string::npos) << bad.out;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "early.png"));
}

// A picture line may write no file the run uses otherwise: not its own
// script, the stored settings, a module or the recording. Each is refused
// before anything is written, the file stays as it was, and the run exits
// with 32 and nothing else.
TEST(FrontEnds, APictureIsNoFileTheRunUsesOtherwise)
{
    struct Case {
        const char* what;
        std::string target;  // the picture line's file, from the game folder
        std::string arguments;
        std::string before = "";  // script lines before the picture's
    };
    testsupport::GameFolder folder;
    const std::string stored = "skipMissingCheckbox \"1\"\n";
    testsupport::WriteFile(folder.ConfigFile(), stored);
    const std::filesystem::path module = folder.Path() / "copy-of-good.so";
    std::filesystem::copy_file(testsupport::TestModulePath("good"), module);
    const std::string moduleBytes = testsupport::ReadFile(module);
    const std::vector<Case> cases = {
        {"its own script", "script.txt", ""},
        {"the stored settings", "bakkesmod/cfg/config.cfg", ""},
        {"a module loaded", "copy-of-good.so", "--module copy-of-good.so"},
        {"a module a line of the script loaded", "copy-of-good.so", "", "load copy-of-good.so\n"},
        {"the recording", "session.txt", "--record session.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string script = c.before + "frame 2\npicture " + c.target + "\n";
        testsupport::WriteFile(folder.Path() / "script.txt", script);
        const ProgramRun run = RunHost(folder, c.arguments + " --script script.txt");
        EXPECT_EQ(run.status, 32) << run.out << run.err;
        EXPECT_NE(run.out.find("No picture"), std::string::npos) << run.out;
        EXPECT_EQ(testsupport::ReadFile(folder.Path() / "script.txt"), script);
        const std::string settings = testsupport::ReadFile(folder.ConfigFile());
        EXPECT_NE(settings.find(stored), std::string::npos) << settings;
        EXPECT_EQ(testsupport::ReadFile(module), moduleBytes);
        if (c.target == "session.txt") {
            EXPECT_EQ(testsupport::ReadFile(folder.Path() / "session.txt").find("\x89PNG"), std::string::npos);
        }
    }
}

TEST(FrontEnds, OneFrameOfTheInteractiveWindowUnderXvfb)
{
    testsupport::GameFolder folder;
    const std::filesystem::path screenshot = folder.Path() / "window.png";
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x720x24' " +
                                std::string(QUELLOR_HOST_PROGRAM) + " --game " + folder.Path().string() +
                                " --module " + testsupport::QuellorModulePath().string() +
                                " --gui --frames 3 --screenshot " + screenshot.string() + " >" +
                                (folder.Path() / "transcript.txt").string() + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ExpectTheLogoInThePage(ReadPicture(screenshot));
}

// Where "Set Keybind" shows in the real window: the same page laid out by
// the same library, font and style on a headless context of the window's size.
ImVec2 SetKeybindButtonInTheWindow()
{
    const auto sandbox = testsupport::SandboxBuilder().WithGui().Build();
    EXPECT_EQ(sandbox->gui->Pass().IO().DisplaySize.x, 1280.0f) << "the headless GUI is the window's size";
    EXPECT_TRUE(sandbox->Play({"openmenu settings", "frame 3"}));
    return demo::QuellorPage(sandbox->gui->Pass()).SetKeybindButton();
}

// A person at the real window: real X input events through xdotool, the
// window under Xvfb. Opens with the settings page up; "Set Keybind", then F1;
// again with a letter and with Escape; and again with a left click on the
// game view.
TEST(FrontEnds, CapturingKeysAndAMouseButtonInTheRealWindow)
{
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
    const auto sandbox = testsupport::SandboxBuilder().WithoutModule().WithoutMatch().Build();
    const std::filesystem::path folder = sandbox->folder;
    const ImVec2 button = SetKeybindButtonInTheWindow();
    const std::string click = "xdotool mousemove --window \"$w\" " + std::to_string(static_cast<int>(button.x)) + " " +
                              std::to_string(static_cast<int>(button.y)) + " click 1";
    // Each step waits for what the transcript shows of the one before, not
    // for a fixed time: under the sanitizers frames come slowly.
    const std::filesystem::path script = folder / "person.sh";
    const std::string transcript = (folder / "transcript.txt").string();
    std::ofstream(script) << "await() { for i in $(seq 400); do [ \"$(grep -c -- \"$1\" '" << transcript
                          << "')\" -ge \"$2\" ] && sleep 0.3 && return 0; sleep 0.1; done; echo \"no $1\" >&2; exit 1; }\n"
                          << "'" << QUELLOR_HOST_PROGRAM << "' --game '" << folder.string() << "' --module '"
                          << testsupport::QuellorModulePath().string() << "' --gui --screenshot '"
                          << (folder / "window.png").string() << "' >'" << transcript << "' 2>&1 &\n"
                          << "p=$!\n"
                          << "w=$(xdotool search --sync --onlyvisible --name 'Quellor sandbox host' | head -n 1)\n"
                          << "await 'the window is up' 1\n"
                          << click << "\nawait 'openmenu quellorbind' 1\n"
                          << "xdotool key --window \"$w\" F1\nawait 'bind F1 togglequellor' 1\n"
                          << click << "\nawait 'openmenu quellorbind' 2\n"
                          << "xdotool key --window \"$w\" g\nawait 'bind G togglequellor' 1\n"
                          << click << "\nawait 'openmenu quellorbind' 3\n"
                          << "xdotool key --window \"$w\" Escape\nawait 'bind Escape togglequellor' 1\n"
                          << click << "\nawait 'openmenu quellorbind' 4\n"
                          << "xdotool mousemove --window \"$w\" 1100 400 click 1\n"
                          << "await 'bind LeftMouseButton togglequellor' 1\n"
                          << "kill -TERM $p\nwait $p\n";
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 timeout 60 xvfb-run -a -s '-screen 0 1280x720x24' bash '" +
                                script.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command << "\n" << testsupport::ReadFile(folder / "transcript.txt");

    const std::string printed = testsupport::ReadFile(transcript);
    for (const char* key : {"F1", "G", "Escape"})
        EXPECT_NE(printed.find(std::string("Quellor: bind ") + key + " togglequellor"), std::string::npos) << key;
    EXPECT_NE(printed.find("Quellor: bind LeftMouseButton togglequellor"), std::string::npos) << printed;
    const std::string stored = testsupport::ReadFile(folder / "bakkesmod/cfg/config.cfg");
    EXPECT_NE(stored.find("bind LeftMouseButton \"togglequellor\""), std::string::npos) << stored;
    EXPECT_NE(stored.find("skipKeybind \"LeftMouseButton\""), std::string::npos) << stored;
    // The last frame: the page again, and the toast with the logo as its icon.
    const Picture last = ReadPicture(folder / "window.png");
    ASSERT_TRUE(last.pixels);
    EXPECT_GT(LogoMarkPixels(last).count, 300);
}

// Where the session's clicks land in the real window: the window's own
// opening (its lines), laid out headless at the window's size.
struct SessionPlaces {
    ImVec2 setKeybind, goalBlue, teammateLeaves, teammateOption, consoleLine, keyList, firstListRow;
};

SessionPlaces PlacesInTheWindow()
{
    const auto sandbox = testsupport::SandboxBuilder().WithoutMatch().Build();
    host::ScriptRunner& runner = *sandbox->runner;
    runner.OpenWindowSession();
    runner.RunLine("frame 3");
    host::GuiPass& gui = *runner.Input().Gui();
    const demo::QuellorPage page(gui);
    SessionPlaces places;
    places.setKeybind = page.SetKeybindButton();
    places.goalBlue = host::SandboxPanel::ButtonCentre(gui, "Goal blue");
    places.teammateLeaves = host::SandboxPanel::ButtonCentre(gui, "Teammate leaves");
    places.teammateOption = page.TeammateCheckbox();
    places.consoleLine = host::SandboxPanel::ConsoleLineCentre(gui);
    places.keyList = page.KeyCombo();
    runner.RunLine(host::PositionLine("click", places.keyList.x, places.keyList.y));
    runner.RunLine("frame 3");
    runner.RunLine("type left");
    runner.RunLine("frame 3");
    ImGui::SetCurrentContext(gui.Context());
    if (ImGuiWindow* list = ImGui::FindWindowByName("##Combo_00"))
        places.firstListRow = ImVec2(list->Pos.x + 30.0f, list->DC.CursorStartPos.y + ImGui::GetTextLineHeight() * 0.5f);
    return places;
}

std::string ClickAt(ImVec2 at)
{
    return "xdotool mousemove --window \"$w\" " + std::to_string(static_cast<int>(at.x)) + " " +
           std::to_string(static_cast<int>(at.y)) + " click 1\n";
}

// A person's session at the real window (real X input through xdotool, the
// window under Xvfb), recorded with --record: "Set Keybind" then F1, a
// goal, the teammate option, a teammate leaving, a held-back replay, the
// bound key, a console line, a pick in the key list with the filter, and a
// click on the game view. The recording, played headless in a fresh game
// folder, prints the same transcript.
TEST(FrontEnds, ARecordedWindowSessionReplaysHeadlessToTheSameTranscript)
{
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
    const SessionPlaces places = PlacesInTheWindow();
    ASSERT_GT(places.firstListRow.y, 0.0f) << "the key list opened in the layout";
    testsupport::GameFolder liveFolder;
    testsupport::GameFolder replayFolder;
    const std::filesystem::path folder = liveFolder.Path();
    const std::string transcript = (folder / "transcript.txt").string();
    const std::string errors = (folder / "errors.txt").string();
    const std::string recording = (folder / "session.txt").string();
    const std::string module = testsupport::QuellorModulePath().string();
    const std::filesystem::path script = folder / "person.sh";
    std::ofstream(script)
        << "await() { for i in $(seq 400); do [ \"$(cat '" << transcript << "' '" << errors
        << "' | grep -c -- \"$1\")\" -ge \"$2\" ] && sleep 0.3 && return 0; sleep 0.1; done; echo \"no $1\" >&2; exit 1; }\n"
        << "'" << QUELLOR_HOST_PROGRAM << "' --game '" << folder.string() << "' --module '" << module
        << "' --gui --record '" << recording << "' >'" << transcript << "' 2>'" << errors << "' &\n"
        << "p=$!\n"
        << "w=$(xdotool search --sync --onlyvisible --name 'Quellor sandbox host' | head -n 1)\n"
        << "await 'the window is up' 1\n"
        << ClickAt(places.setKeybind) << "await 'openmenu quellorbind' 1\n"
        << "xdotool key --window \"$w\" F1\nawait 'bind F1 togglequellor' 1\n"
        << ClickAt(places.goalBlue) << "await 'replay skipped at once' 1\n"
        << ClickAt(places.teammateOption) << "await 'skipMissingCheckbox = .1' 1\n"
        << ClickAt(places.teammateLeaves) << "await 'Blue1 left the match' 1\n"
        << ClickAt(places.goalBlue) << "await 'teammate is missing' 1\n"
        << "xdotool key --window \"$w\" F1\nawait 'bound to F1' 1\n"
        << ClickAt(places.consoleLine) << "sleep 0.3\n"
        << "xdotool type --window \"$w\" 'skipEnableCheckbox 1'\nxdotool key --window \"$w\" Return\n"
        << "await 'skipEnableCheckbox = .1' 1\n"
        << ClickAt(places.keyList) << "sleep 0.3\nxdotool type --window \"$w\" left\nsleep 0.5\n"
        << ClickAt(places.firstListRow) << "await 'bind LeftBracket togglequellor' 1\n"
        << "xdotool mousemove --window \"$w\" 1150 600 click 1\nawait '(LeftMouseButton)' 1\n"
        << "kill -TERM $p\nwait $p\n";
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 timeout 120 xvfb-run -a -s '-screen 0 1280x720x24' bash '" +
                                script.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0)
        << command << "\n" << testsupport::ReadFile(transcript) << testsupport::ReadFile(errors);

    const std::string live = testsupport::ReadFile(transcript);
    const std::filesystem::path replayed = replayFolder.Path() / "replayed.txt";
    const std::string replay = "'" + std::string(QUELLOR_HOST_PROGRAM) + "' --game '" + replayFolder.Path().string() +
                               "' --script '" + recording + "' >'" + replayed.string() +
                               "' 2>&1 </dev/null";
    ASSERT_EQ(std::system(replay.c_str()), 0) << replay;
    EXPECT_EQ(testsupport::ReadFile(replayed), live) << testsupport::ReadFile(recording);
    EXPECT_NE(live.find("0 bad line(s)"), std::string::npos) << live;
}

}  // namespace
