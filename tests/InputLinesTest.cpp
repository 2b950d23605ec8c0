// Everything a player does at the window, as script lines through the one
// input path: where each input goes (the GUI or the game, by where the
// pointer is and what has the keyboard), what the screen and the console
// keep (toasts, the panel's transcript, the console's log), and the panel's
// console line.

#include <gtest/gtest.h>

#include <functional>

#include <imgui.h>
#include <imgui_internal.h>

#include "GuiPass.h"
#include "HostFixture.h"
#include "SandboxPanel.h"

namespace {

using testsupport::QuellorHostTest;

// Quellor loaded, a match on, the settings window open (at 40, 40) and the
// panel shown; "skipMissingCheckbox" starts at 0 and every bind under test
// sets it to 1, so a bind that ran shows in the value.
class InputLines : public QuellorHostTest {
protected:
    void SetUp() override
    {
        QuellorHostTest::SetUp();
        Play({"gui panel", "openmenu settings", "frame 3"});
    }
    host::GuiPass& Gui() { return *runner->Input().Gui(); }
    void BindToTheOption(const std::string& key) { Play({"bind " + key + " \"skipMissingCheckbox 1\""}); }
    bool TheBindRan() { return Value("skipMissingCheckbox") == "1"; }
    std::string Refusal(const std::string& line)
    {
        std::string error;
        EXPECT_FALSE(runner->RunLine(line, &error)) << line;
        return error;
    }
};

struct RouteCase {
    const char* name;
    const char* key;                 // the game's name for the input
    std::vector<std::string> lines;  // after a frame
    bool reachesTheGame;
};

void PrintTo(const RouteCase& c, std::ostream* out) { *out << c.name; }

class Routing : public InputLines, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(Routing, GoesToTheGameOrStaysInTheGui)
{
    BindToTheOption(GetParam().key);
    ClearRecord();
    Play(GetParam().lines);
    Play({"frame 2"});
    EXPECT_EQ(TheBindRan(), GetParam().reachesTheGame);
    // The game's key-press function ran once for it, or not at all.
    const std::vector<std::string> events = host->record().Subjects(host::RecordKind::Event);
    EXPECT_EQ(std::count(events.begin(), events.end(), host::kKeyPressEvent), GetParam().reachesTheGame ? 1 : 0);
}

const RouteCase kRoutes[] = {
    {"ClickOnTheGameView", "LeftMouseButton", {"click 1150 600"}, true},
    {"ClickOnTheSettingsWindow", "LeftMouseButton", {"click 300 300"}, false},
    {"RightClickOnTheGameView", "RightMouseButton", {"click 1150 600 right"}, true},
    {"ThumbButtonDownOnTheGameView", "ThumbMouseButton", {"pointer 1150 600", "mouse down thumb"}, true},
    {"WheelOnTheGameView", "MouseScrollUp", {"pointer 1150 600", "wheel 1"}, true},
    {"WheelDownOnTheGameView", "MouseScrollDown", {"pointer 1150 600", "wheel -2"}, true},
    {"WheelOnTheSettingsWindow", "MouseScrollUp", {"pointer 300 300", "wheel 1"}, false},
    // No turn is no wheel input: the game sees neither direction.
    {"NoTurnIsNoWheelUp", "MouseScrollUp", {"pointer 1150 600", "wheel 0"}, false},
    {"NoTurnIsNoWheelDown", "MouseScrollDown", {"pointer 1150 600", "wheel 0"}, false},
    {"KeyWithNoTextField", "G", {"press G"}, true},
    {"KeyHeld", "G", {"hold G"}, true},
    {"KeyReleasedOnly", "G", {"release G"}, false},
    {"Gamepad", "XboxTypeS_A", {"pad XboxTypeS_A"}, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, Routing, ::testing::ValuesIn(kRoutes),
                         [](const auto& info) { return std::string(info.param.name); });

// A key typed into a text field is the field's: the game does not see it,
// and the text goes into the field.
TEST_F(InputLines, KeysInATextFieldStayThere)
{
    BindToTheOption("G");
    const ImVec2 line = host::SandboxPanel::ConsoleLineCentre(Gui());
    Play({host::PositionLine("click", line.x, line.y), "frame 3"});
    ASSERT_TRUE(Gui().WantsText());
    Play({"press G", "type \"skipEnableCheckbox 1\"", "frame", "press Enter", "frame 2"});
    EXPECT_FALSE(TheBindRan());
    EXPECT_EQ(Value("skipEnableCheckbox"), "1");
}

// The console line takes the longest line the host takes (a value of 1,024
// bytes), and refuses a longer one with a message, running nothing.
TEST_F(InputLines, TheConsoleLineTakesTheLongestValueAndSaysWhenALineIsLonger)
{
    const ImVec2 line = host::SandboxPanel::ConsoleLineCentre(Gui());
    const std::string longest(host::kMaxValueLength, 'v');
    Play({host::PositionLine("click", line.x, line.y), "frame 3",
          "type \"skipKeybind " + longest + "\"", "frame", "press Enter", "frame 2"});
    EXPECT_EQ(Value("skipKeybind"), longest);
    EXPECT_TRUE(Gui().Panel().ConsoleProblem().empty());

    const std::string tooLong = "skipKeybind " + std::string(host::kMaxLineLength, 'w');
    Play({"frame 2", "type \"" + tooLong + "\"", "frame", "press Enter", "frame 2"});
    EXPECT_EQ(Value("skipKeybind"), longest) << "nothing ran";
    EXPECT_NE(Gui().Panel().ConsoleProblem().find(std::to_string(host::kMaxLineLength)), std::string::npos)
        << Gui().Panel().ConsoleProblem();
}

// Text typed from outside reaches the field as characters: a well-formed
// character as itself, each byte that starts none as U+FFFD, and the line
// goes on after it (the library's own reader stops at such a byte for good).
TEST_F(InputLines, TypedBytesThatAreNoCharacterBecomeReplacementCharacters)
{
    const std::string replacement = "\xEF\xBF\xBD";
    const struct {
        const char* typed;  // as the script line writes it, inside quotes
        std::string value;  // what the console line then stores
    } cases[] = {
        {"\\xC3\\xA9G", "\xC3\xA9G"},                                 // a two-byte character
        {"\\xBCG", replacement + "G"},                               // a lone continuation byte
        {"\\xC3G", replacement + "G"},                               // a character cut short
        {"\\xC0\\xAFG", replacement + replacement + "G"},           // an overlong form
        {"\\xED\\xA0\\x80G", replacement + replacement + replacement + "G"},  // a surrogate
    };
    const ImVec2 line = host::SandboxPanel::ConsoleLineCentre(Gui());
    for (const auto& c : cases) {
        Play({host::PositionLine("click", line.x, line.y), "frame 3",
              std::string("type \"skipKeybind ") + c.typed + "\"", "frame", "press Enter", "frame 2"});
        EXPECT_EQ(Value("skipKeybind"), c.value) << c.typed;
    }
}

TEST_F(InputLines, PanelButtonsAreGameVerbs)
{
    ClearRecord();
    Play({"panel Goal orange", "panel Teammate leaves", "panel Settings"});
    EXPECT_EQ(host->match().Score(0), 0);
    EXPECT_EQ(host->match().Score(1), 1);
    EXPECT_EQ(host->match().TeamCount(0), 2);
    EXPECT_EQ(host->match().TeamCount(1), 3) << "the other team kept every player";
    EXPECT_EQ(host->game().ReplayCount(), 1);
    EXPECT_FALSE(host->SettingsMenuOpen()) << "the button closes the open window";
}

TEST_F(InputLines, BadInputLinesAreRefusedWithAReason)
{
    // Refused before a GUI starts: a bad line changes nothing.
    {
        const auto bare = testsupport::SandboxBuilder().WithoutModule().Build();
        for (const char* line : {"click sideways", "mouse down nowhere", "press NoSuchKey", "pointer x y"}) {
            EXPECT_FALSE(bare->runner->RunLine(line)) << line;
            EXPECT_EQ(bare->runner->Input().Gui(), nullptr) << line;
        }
    }
    EXPECT_NE(Refusal("pointer 1").find("Usage"), std::string::npos);
    EXPECT_NE(Refusal("click 1 2 left extra").find("Usage"), std::string::npos);
    EXPECT_NE(Refusal("click sideways").find("Not a mouse button"), std::string::npos);
    EXPECT_NE(Refusal("mouse twice").find("Usage"), std::string::npos);
    EXPECT_NE(Refusal("wheel lots").find("Usage"), std::string::npos);
    EXPECT_NE(Refusal("press NoSuchKey").find("Unknown key"), std::string::npos);
    EXPECT_NE(Refusal("pad G").find("gamepad"), std::string::npos);
    EXPECT_NE(Refusal("panel Nothing").find("No panel button"), std::string::npos);
    EXPECT_NE(Refusal("type \"open").find("Usage"), std::string::npos);
    EXPECT_NE(Refusal("gui everything").find("Usage"), std::string::npos);
}

// What the screen shows is the GUI's: toasts leave when their display time
// has passed and at most kMaxScreenToasts are kept; the panel keeps its last
// lines; clearing the log clears neither.
TEST_F(InputLines, TheScreenKeepsABoundedShareAndLetsToastsGo)
{
    for (int i = 0; i < 100; ++i) Play({"togglequellor"});
    EXPECT_EQ(Gui().ScreenToasts().size(), host::kMaxScreenToasts);
    ClearRecord();
    EXPECT_EQ(Gui().ScreenToasts().size(), host::kMaxScreenToasts) << "the log is not the screen";
    EXPECT_EQ(Gui().PanelTranscript().size(), host::kPanelTranscriptLines);
    Play({"frame"});
    ImGui::SetCurrentContext(Gui().Context());
    EXPECT_NE(ImGui::FindWindowByName("##toast0"), nullptr);
    Play({"wait 2.1"});
    EXPECT_TRUE(Gui().ScreenToasts().empty()) << "their 2 s have passed";
    EXPECT_FALSE(ImGui::FindWindowByName("##toast0")->Active);
}

enum class History { ConsoleLog, ScreenToasts };

struct HistoryCase {
    const char* name;
    History history;
    std::size_t limit;
    // The lines that add the item-th item to it, each item unlike the others.
    std::function<std::vector<std::string>(std::size_t item)> lines;
};

void PrintTo(const HistoryCase& c, std::ostream* out) { *out << c.name; }

class BoundedHistory : public InputLines, public ::testing::WithParamInterface<HistoryCase> {
protected:
    // What the history keeps, and every item ever added to it as the record
    // (which keeps everything here) has it; each item as one text.
    std::vector<std::string> Kept()
    {
        if (GetParam().history == History::ConsoleLog)
            return std::vector<std::string>(host->console().Log().begin(), host->console().Log().end());
        return ToastsAsTexts(Gui().ScreenToasts());
    }
    std::vector<std::string> Added()
    {
        if (GetParam().history == History::ConsoleLog) return Texts(host::RecordKind::ConsoleOutput);
        return ToastsAsTexts(host->record().Toasts());
    }

private:
    template <typename Toasts>
    static std::vector<std::string> ToastsAsTexts(const Toasts& toasts)
    {
        std::vector<std::string> texts;
        for (const host::ToastRecord& toast : toasts) texts.push_back(toast.text + " at " + std::to_string(toast.shownAt));
        return texts;
    }
};

// Full, a history holds every item added; one more, and it holds its limit
// of the newest, in order: the oldest alone has gone.
TEST_P(BoundedHistory, HoldsExactlyItsLimitOfTheNewest)
{
    const std::size_t limit = GetParam().limit;
    std::size_t item = 0;
    // The lines' answers are what is kept: whether a line was refused
    // (an unknown command) does not matter here.
    const auto run = [&](const std::vector<std::string>& lines) {
        for (const std::string& line : lines) runner->RunLine(line);
    };
    while (Added().size() < limit) run(GetParam().lines(item++));
    ASSERT_EQ(Added().size(), limit);
    EXPECT_EQ(Kept(), Added()) << "full, and nothing gone";

    run(GetParam().lines(item));
    const std::vector<std::string> added = Added();
    ASSERT_EQ(added.size(), limit + 1);
    EXPECT_EQ(Kept(), std::vector<std::string>(added.begin() + 1, added.end()));
}

const HistoryCase kHistories[] = {
    // Each line one answer, naming the unknown command.
    {"ConsoleLog", History::ConsoleLog, host::Console::kLogLength,
     [](std::size_t item) { return std::vector<std::string>{"noSuchCommand" + std::to_string(item)}; }},
    // A toast a tick: each at a time of its own, and no frame lets one go.
    {"ScreenToasts", History::ScreenToasts, host::kMaxScreenToasts,
     [](std::size_t) { return std::vector<std::string>{"togglequellor", "tick"}; }},
};

INSTANTIATE_TEST_SUITE_P(Cases, BoundedHistory, ::testing::ValuesIn(kHistories),
                         [](const auto& info) { return std::string(info.param.name); });

// The panel shows what the program prints, line for line, whatever each
// entry's texts are.
TEST_F(InputLines, ThePanelShowsTheLinesTheProgramPrints)
{
    // Each line a command the console does not know, echoed and refused,
    // of every length.
    Play({"goal blue"});
    for (int i = 0; i < 300; ++i) {
        std::string word;
        for (int letter = 0; letter < 1 + i % 100 % 20; ++letter) word += static_cast<char>('a' + (i + letter) % 26);
        PlayRefused({word});
    }
    Play({"goal blue"});
    std::vector<std::string> printed;
    for (const host::RecordEntry& entry : host->record().Entries())
        printed.push_back(host::FormatEntry(entry));
    ASSERT_GT(printed.size(), host::kPanelTranscriptLines);

    const std::deque<std::string>& panel = Gui().PanelTranscript();
    EXPECT_EQ(std::vector<std::string>(panel.begin(), panel.end()),
              std::vector<std::string>(printed.end() - host::kPanelTranscriptLines, printed.end()));
}

// The settings window is at least as wide as the widest line of the page,
// here at a larger font where the first width is too small.
TEST_F(InputLines, TheSettingsWindowFitsTheWidestLine)
{
    Gui().IO().FontGlobalScale = 1.5f;
    Play({"frame 3"});
    ImGui::SetCurrentContext(Gui().Context());
    const ImGuiWindow* settings = ImGui::FindWindowByName(host::kSettingsWindowName);
    ASSERT_NE(settings, nullptr);
    EXPECT_GT(settings->ContentSize.x, host::kSettingsWindowWidth) << "the widest line is wider than the first width";
    EXPECT_GE(settings->Size.x, settings->ContentSize.x + 2.0f * ImGui::GetStyle().WindowPadding.x);
}

}  // namespace

namespace {

// How a panel button is pressed.
enum class Press { Line, PanelLine, Click };

struct ButtonCase {
    const char* name;
    const char* label;
    std::vector<std::string> setup;  // after "gui panel"
    std::vector<std::string> lines;  // what the button does, as lines (the button's line)
    const char* whyNot;              // when the button has nothing to act on: its reason, and no line
};

void PrintTo(const ButtonCase& c, std::ostream* out) { *out << c.name; }

// What one way of pressing leaves: the transcript from the press on, the
// lines refused on the way, what the panel says.
struct PressOutcome {
    std::vector<std::string> transcript;
    std::string refusal;
    std::string panelSays;
    float linesDown = 0.0f;  // how far the panel's console line moved down: a line of text shown above it
};

class PanelButtonAgainstItsLine : public ::testing::TestWithParam<ButtonCase> {
protected:
    static PressOutcome PressIt(Press how)
    {
        const ButtonCase& c = GetParam();
        const auto sandbox = testsupport::SandboxBuilder().Build();
        std::string error;
        EXPECT_TRUE(sandbox->Play({"gui panel", "frame 2"}, &error)) << error;
        EXPECT_TRUE(sandbox->Play(c.setup, &error)) << error;
        EXPECT_TRUE(sandbox->Play({"frame 2"}, &error)) << error;
        host::GuiPass& gui = *sandbox->runner->Input().Gui();
        sandbox->host->ForgetRecord();
        PressOutcome outcome;
        const float consoleLineBefore = host::SandboxPanel::ConsoleLineCentre(gui).y;
        if (how == Press::Line) {
            for (const std::string& line : c.lines) {
                if (!sandbox->runner->RunLine(line, &outcome.refusal)) break;
            }
        } else if (how == Press::PanelLine) {
            sandbox->runner->RunLine(std::string("panel ") + c.label, &outcome.refusal);
        } else {
            const ImVec2 button = host::SandboxPanel::ButtonCentre(gui, c.label);
            EXPECT_TRUE(sandbox->Play({host::PositionLine("click", button.x, button.y), "frame 3"}, &error)) << error;
        }
        for (const host::RecordEntry& entry : sandbox->host->record().Entries())
            outcome.transcript.push_back(host::FormatEntry(entry));
        outcome.panelSays = gui.Panel().ButtonProblem();
        EXPECT_TRUE(sandbox->Play({"frame 2"}, &error)) << error;
        outcome.linesDown = host::SandboxPanel::ConsoleLineCentre(gui).y - consoleLineBefore;
        return outcome;
    }
};

// A button, its "panel LABEL" line and a click on it do what the button's
// line does: the same transcript, entry for entry. Where that line is
// refused, or the button has nothing to act on, the panel says why and so
// does the transcript, once; never silently nothing.
TEST_P(PanelButtonAgainstItsLine, DoesWhatItsLineDoesOrSaysWhyNot)
{
    const ButtonCase& c = GetParam();
    const PressOutcome panelLine = PressIt(Press::PanelLine);
    const PressOutcome click = PressIt(Press::Click);
    PressOutcome expected;
    if (c.whyNot) {
        expected.refusal = c.whyNot;
    } else {
        expected = PressIt(Press::Line);
    }
    if (expected.refusal.empty()) {
        EXPECT_EQ(panelLine.refusal, "");
        EXPECT_EQ(panelLine.panelSays, "");
        EXPECT_EQ(click.panelSays, "");
        EXPECT_EQ(panelLine.linesDown, 0.0f) << "the panel shows no reason";
        EXPECT_EQ(click.linesDown, 0.0f);
    } else {
        const std::string said = std::string(c.label) + " did nothing: " + expected.refusal;
        EXPECT_EQ(panelLine.refusal, said);
        EXPECT_EQ(panelLine.panelSays, said);
        EXPECT_EQ(click.panelSays, said);
        EXPECT_GT(panelLine.linesDown, 0.0f) << "the panel shows the reason under its buttons";
        EXPECT_GT(click.linesDown, 0.0f);
        // The line's own reason in its transcript becomes the button's.
        const std::string reason = host::FormatEntry({host::RecordKind::ConsoleOutput, "", expected.refusal, ""});
        for (std::string& entry : expected.transcript) {
            if (entry == reason) entry = host::FormatEntry({host::RecordKind::ConsoleOutput, "", said, ""});
        }
        if (c.whyNot) expected.transcript.push_back(host::FormatEntry({host::RecordKind::ConsoleOutput, "", said, ""}));
    }
    EXPECT_EQ(panelLine.transcript, expected.transcript);
    EXPECT_EQ(click.transcript, expected.transcript);
    EXPECT_FALSE(expected.transcript.empty()) << "something happened, or was said";
}

const ButtonCase kButtonCases[] = {
    {"GoalBlue", "Goal blue", {}, {"goal blue"}, nullptr},
    {"GoalOrange", "Goal orange", {}, {"goal orange"}, nullptr},
    // A goal while a replay plays plays it out first, then scores.
    {"GoalBlueWhileAReplayPlays", "Goal blue", {"togglequellor", "goal orange"}, {"goal blue"}, nullptr},
    {"GoalBlueOnceTheMatchIsOver", "Goal blue", {"end"}, {"goal blue"}, nullptr},
    {"GoalBlueWithNoMatchOn", "Goal blue", {"stop"}, {"goal blue"}, nullptr},
    {"TeammateLeaves", "Teammate leaves", {}, {"leave Blue1"}, nullptr},
    {"TeammateLeavesTheFirstLeft", "Teammate leaves", {"leave Blue1"}, {"leave Blue2"}, nullptr},
    {"TeammateLeavesWithNoTeammate", "Teammate leaves", {"start 1"}, {}, "no teammate to leave"},
    {"TeammateLeavesWithNoMatchOn", "Teammate leaves", {"stop"}, {}, host::kNoMatchOn},
    // A teammate joins the local player's team, under the first free name.
    {"TeammateJoins", "Teammate joins", {}, {"join Blue3 blue"}, nullptr},
    {"TeammateJoinsUnderAFreedName", "Teammate joins", {"leave Blue1"}, {"join Blue1 blue"}, nullptr},
    {"TeammateJoinsWithNoMatchOn", "Teammate joins", {"stop"}, {"join Blue1 blue"}, nullptr},
    {"TeammateJoinsPastTheFirstNames", "Teammate joins", {"join Blue3 orange", "join Blue4 blue"}, {"join Blue5 blue"},
     nullptr},
    {"EndMatch", "End match", {}, {"end", "start 3"}, nullptr},
    {"EndMatchOfTwo", "End match", {"start 2"}, {"end", "start 2"}, nullptr},
    {"EndMatchOfOne", "End match", {"start 1"}, {"end", "start 1"}, nullptr},
    {"EndMatchWithNoTeamSize", "End match", {"start 0"}, {"end", "start 3"}, nullptr},
    // Ending a match while a replay plays plays it out, then ends it.
    {"EndMatchWhileAReplayPlays", "End match", {"togglequellor", "goal blue"}, {"end", "start 3"}, nullptr},
    {"EndMatchOnceItIsOver", "End match", {"end"}, {"start 3"}, nullptr},
    {"EndMatchWithNoMatchOn", "End match", {"stop"}, {"start 3"}, nullptr},
    {"SettingsOpens", "Settings", {}, {"openmenu settings"}, nullptr},
    {"SettingsCloses", "Settings", {"openmenu settings"}, {"closemenu settings"}, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Cases, PanelButtonAgainstItsLine, ::testing::ValuesIn(kButtonCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every button of the panel is held against its line above.
TEST(PanelButtonTable, EveryButtonHasItsCases)
{
    for (const host::PanelButton& button : host::PanelButtons()) {
        EXPECT_TRUE(std::any_of(std::begin(kButtonCases), std::end(kButtonCases),
                                [&](const ButtonCase& c) { return std::string(c.label) == button.label; }))
            << button.label;
    }
}

}  // namespace

namespace {

struct ModifierCase {
    const char* name;
    std::vector<std::string> keys;  // with "skipKeybind abc" typed into the console line
    std::string value;              // then "d" typed and Enter: what skipKeybind holds
};

void PrintTo(const ModifierCase& c, std::ostream* out) { *out << c.name; }

class Modifiers : public InputLines, public ::testing::WithParamInterface<ModifierCase> {};

// Either Ctrl key and either Shift key is the GUI's modifier while held:
// Ctrl+A selects the field's text and Shift+Left a character, which the
// next text typed replaces; released, they are no modifier any more.
TEST_P(Modifiers, EitherKeyOfAModifierIsOne)
{
    const ImVec2 line = host::SandboxPanel::ConsoleLineCentre(Gui());
    Play({host::PositionLine("click", line.x, line.y), "frame 3", "type \"skipKeybind abc\"", "frame"});
    for (const std::string& key : GetParam().keys) Play({key, "frame"});
    Play({"type d", "frame", "press Enter", "frame 2"});
    EXPECT_EQ(Value("skipKeybind"), GetParam().value);
}

const ModifierCase kModifierCases[] = {
    {"LeftControl", {"hold LeftControl", "press A", "release LeftControl", "type \"skipKeybind \""}, "d"},
    {"RightControl", {"hold RightControl", "press A", "release RightControl", "type \"skipKeybind \""}, "d"},
    {"ControlReleased", {"hold RightControl", "release RightControl", "frame", "press A"}, "abcd"},
    {"LeftShift", {"hold LeftShift", "press Left", "release LeftShift"}, "abd"},
    {"RightShift", {"hold RightShift", "press Left", "release RightShift"}, "abd"},
    {"NoShift", {"press Left"}, "abdc"},
};

INSTANTIATE_TEST_SUITE_P(Cases, Modifiers, ::testing::ValuesIn(kModifierCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ConsoleLineCase {
    const char* name;
    std::size_t length;  // of the line typed, in bytes
    bool runs;
};

void PrintTo(const ConsoleLineCase& c, std::ostream* out) { *out << c.name; }

class ConsoleLineLength : public InputLines, public ::testing::WithParamInterface<ConsoleLineCase> {};

// The panel's console line runs a line of the longest length the host
// takes, and refuses one a byte longer, saying so and running nothing: a
// value of the longest length with every byte escaped, the blanks before
// it making up the length.
TEST_P(ConsoleLineLength, RunsTheLongestLineAndRefusesOneByteMore)
{
    std::string escaped;
    for (std::size_t i = 0; i < host::kMaxValueLength; ++i) escaped += "\\x41";
    const std::string name = "skipKeybind";
    const std::size_t blanks = GetParam().length - name.size() - escaped.size() - 2;
    const std::string typed = name + std::string(blanks, ' ') + "\"" + escaped + "\"";
    ASSERT_EQ(typed.size(), GetParam().length);
    const ImVec2 line = host::SandboxPanel::ConsoleLineCentre(Gui());
    Play({host::PositionLine("click", line.x, line.y), "frame 3"});
    ClearRecord();
    const std::string before = Value("skipKeybind");
    Play({"type " + typed, "frame", "press Enter", "frame 2"});
    if (GetParam().runs) {
        EXPECT_EQ(Value("skipKeybind"), std::string(host::kMaxValueLength, 'A'));
        EXPECT_EQ(Gui().Panel().ConsoleProblem(), "");
    } else {
        EXPECT_EQ(Value("skipKeybind"), before) << "nothing ran";
        EXPECT_EQ(Texts(host::RecordKind::ConsoleInput), std::vector<std::string>{});
        EXPECT_EQ(Gui().Panel().ConsoleProblem(), "Not run: the line is " + std::to_string(GetParam().length) +
                                                      " bytes; the host takes " +
                                                      std::to_string(host::kMaxLineLength) + " at most");
    }
}

const ConsoleLineCase kConsoleLineCases[] = {
    {"TheLongest", host::kMaxLineLength, true},
    {"OneByteMore", host::kMaxLineLength + 1, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, ConsoleLineLength, ::testing::ValuesIn(kConsoleLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The settings window's close button closes it, as "closemenu settings"
// does; the window then draws no more.
TEST_F(InputLines, TheSettingsWindowsCloseButtonClosesIt)
{
    ImGui::SetCurrentContext(Gui().Context());
    const ImGuiWindow* settings = ImGui::FindWindowByName(host::kSettingsWindowName);
    ASSERT_NE(settings, nullptr);
    const ImRect title = settings->TitleBarRect();
    const float size = ImGui::GetFontSize();
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 close(title.Max.x - style.FramePadding.x - size * 0.5f, title.Min.y + style.FramePadding.y + size * 0.5f);
    ASSERT_TRUE(host->SettingsMenuOpen());
    ClearRecord();
    Play({host::PositionLine("click", close.x, close.y), "frame 3"});
    EXPECT_FALSE(host->SettingsMenuOpen());
    EXPECT_EQ(host->record().Subjects(host::RecordKind::Menu), std::vector<std::string>{host::kSettingsMenu});
    EXPECT_EQ(Texts(host::RecordKind::Menu), std::vector<std::string>{"closed settings"});
    EXPECT_EQ(host->record().Subjects(host::RecordKind::Event), std::vector<std::string>{}) << "the click was the GUI's";
    Play({"frame 2"});
    EXPECT_FALSE(ImGui::FindWindowByName(host::kSettingsWindowName)->Active);
}

}  // namespace
