// The script language's lines: the table and what runs each row.

#include <charconv>

#include "HostRooms.h"
#include <cstdint>
#include <cstdio>
#include <optional>

#include "CommandLine.h"
#include "GuiPass.h"
#include "SandboxPanel.h"
#include "ScriptRunner.h"

namespace host {

namespace {

using Kind = ScriptVerb::Kind;
using Arguments = VerbArguments;

// Says why a line is bad; every handler's refusals go through it.
bool Refuse(std::string& error, const std::string& reason)
{
    // The result is false every time, so a handler can end with "return Refuse(...)" or put it
    // after || as the failing branch of a check.
    error = reason;
    return false;
}

// Numbers as lines give them, whole and within bounds.
template <typename Number>
bool ParseNumber(const std::string& text, Number low, Number high, Number& value)
{
    // The whole text must be used up, so "12x" is refused, and so is a leading + or blank. A NaN
    // fails the range comparison. A number out of range has already been stored in value, so
    // callers must not use value after false.
    const char* end = text.data() + text.size();
    const auto [next, status] = std::from_chars(text.data(), end, value);
    return status == std::errc() && next == end && value >= low && value <= high;
}

bool ParseTeam(const std::string& text, std::uint8_t& team, std::string& error)
{
    // The names are matched exactly, in lower case, and team is written only for a valid one: 0
    // for blue, 1 for orange.
    if (text != "blue" && text != "orange") return Refuse(error, "Not a team: " + QuotedExcerpt(text));
    team = text == "blue" ? 0 : 1;
    return true;
}

// Where a key name comes in from a line: checked here, once.
std::optional<GameKey> ParseKey(ScriptRunner& runner, const std::string& name, std::string& error)
{
    std::optional<GameKey> key = RoomsOf(runner.GetHost()).match.FindKey(name);
    if (!key) error = "Unknown key: " + QuotedExcerpt(name);
    return key;
}

std::vector<std::string> ButtonLineNames()
{
    // Taken from kMouseButtons, so refusals and the help list the same names that ParseMouseButton
    // accepts.
    std::vector<std::string> names;
    for (const MouseButtonNames& button : kMouseButtons) names.emplace_back(button.line);
    return names;
}

bool ParseMouseButton(const std::string& name, int& button, std::string& error)
{
    // The caller's button is the loop counter itself: "middle" stops it at 2. When no name matches
    // it is left at kMouseButtonCount, which is no valid index, so callers must stop on false.
    for (button = 0; button < kMouseButtonCount; ++button) {
        if (name == kMouseButtons[button].line) return true;
    }
    return Refuse(error, "Not a mouse button: " + QuotedExcerpt(name) + " (" + Listed(ButtonLineNames()) + ")");
}

bool ParsePosition(const Arguments& arguments, float& x, float& y)
{
    // Needs at least two words, which the callers make sure of. x may be set even when y is
    // refused.
    return ParseNumber(arguments.words[0], -1e6f, 1e6f, x) && ParseNumber(arguments.words[1], -1e6f, 1e6f, y);
}

// The count a tick or frame line gives, 1 without one.
bool ParseCount(const Arguments& arguments, int& count, std::string& error, const char* usage)
{
    count = 1;
    // Zero is accepted as a count. With no word the 1 set above stands; after a refusal count may
    // hold the number that was out of range.
    if (arguments.words.empty() || ParseNumber(arguments.words[0], 0, 100000, count)) return true;
    return Refuse(error, std::string("Usage: ") + usage);
}

// Lets the replay playing end in game time, as the game does before the
// next kick-off or the end of the match.
void PlayOutReplay(Host& host)
{
    const GameOptions& options = RoomsOf(host).game.Options();
    // The wait is given the replay's length plus one tick as its limit, so it is not left to the
    // condition alone to end it.
    RoomsOf(host).loop.AdvanceUntil([&host] { return !RoomsOf(host).game.ReplayPlaying(); }, options.replaySeconds + options.tickSeconds);
}

// Every line that acts on a match is refused with no match on, before it
// does anything: there is no game to act on.
bool MatchOn(ScriptRunner& runner, std::string& error)
{
    // Refuse runs only when no match is on, and its false becomes the result, so callers can chain
    // this with && before they act.
    return RoomsOf(runner.GetHost()).game.MatchOn() || Refuse(error, kNoMatchOn);
}

bool MatchNotOver(bool accepted, std::string& error)
{
    // accepted is the game's answer to something already asked of it; this only turns a no into
    // the reason shown.
    return accepted || Refuse(error, "The match is over: start a new one with start TEAMSIZE");
}

// Match lines.

bool Start(ScriptRunner& runner, const Arguments& arguments, std::string& error)
{
    int size = 0;
    // Checked before StartMatch is called, so a bad size leaves a match that is on as it was.
    if (!ParseNumber(arguments.words[0], -1, 64, size))
        return Refuse(error, "Not a team size: " + QuotedExcerpt(arguments.words[0]));
    RoomsOf(runner.GetHost()).game.StartMatch(size);
    return true;
}

bool Stop(ScriptRunner& runner, const Arguments&, std::string& error)
{
    // StopMatch itself says whether there was a match to leave, so MatchOn is not asked first.
    return RoomsOf(runner.GetHost()).game.StopMatch() || Refuse(error, kNoMatchOn);
}

bool Goal(ScriptRunner& runner, const Arguments& arguments, std::string& error)
{
    std::uint8_t team = 0;
    // Both checks come before PlayOutReplay because that lets game time pass: a bad team name or a
    // missing match must not move the clock.
    if (!ParseTeam(arguments.words[0], team, error) || !MatchOn(runner, error)) return false;
    PlayOutReplay(runner.GetHost());
    return MatchNotOver(RoomsOf(runner.GetHost()).game.ScoreGoal(team), error);
}

bool Replay(ScriptRunner& runner, const Arguments&, std::string&)
{
    // There is no MatchOn check, since a replay may also play with no match on. One still playing
    // is played out first, so that the new one does not start in the middle of it.
    PlayOutReplay(runner.GetHost());
    RoomsOf(runner.GetHost()).game.PlayReplay();
    return true;
}

bool End(ScriptRunner& runner, const Arguments&, std::string& error)
{
    if (!MatchOn(runner, error)) return false;
    // As for a goal, a replay still playing ends before the match does.
    PlayOutReplay(runner.GetHost());
    return MatchNotOver(RoomsOf(runner.GetHost()).game.EndMatch(), error);
}

bool Leave(ScriptRunner& runner, const Arguments& arguments, std::string& error)
{
    // MatchOn gives its own reason and stops the chain, so "No player" is said only when a match
    // is on and the game did not find the name.
    return MatchOn(runner, error) && (RoomsOf(runner.GetHost()).game.PlayerLeaves(arguments.words[0]) ||
                                      Refuse(error, "No player " + QuotedExcerpt(arguments.words[0])));
}

bool Join(ScriptRunner& runner, const Arguments& arguments, std::string& error)
{
    std::uint8_t team = 0;
    // The second word is checked first, then the match; PlayerJoins, the one step that changes
    // something, comes last.
    return ParseTeam(arguments.words[1], team, error) && MatchOn(runner, error) &&
           (RoomsOf(runner.GetHost()).game.PlayerJoins(arguments.words[0], team) ||
            Refuse(error, QuotedExcerpt(arguments.words[0]) + " cannot join: the name is taken"));
}

bool Key(ScriptRunner& runner, const Arguments& arguments, std::string& error)
{
    const std::optional<GameKey> key = ParseKey(runner, arguments.words[0], error);
    // Goes straight to the host and not through PlayerInput, so no GUI is started or told, and a
    // text field with the keyboard does not hold the key back as it does for press.
    if (key) runner.GetHost().PressKey(*key);
    return key.has_value();
}

bool Wait(ScriptRunner& runner, const Arguments& arguments, std::string& error)
{
    double seconds = 0.0;
    if (!ParseNumber(arguments.words[0], 0.0, 3600.0, seconds)) return Refuse(error, "Usage: wait SECONDS (0 to 3600)");
    RoomsOf(runner.GetHost()).loop.Advance(seconds);
    return true;
}

bool Tick(ScriptRunner& runner, const Arguments& arguments, std::string& error)
{
    int count = 0;
    if (!ParseCount(arguments, count, error, "tick [COUNT]")) return false;
    RoomsOf(runner.GetHost()).loop.Ticks(count);
    return true;
}

bool Frame(ScriptRunner& runner, const Arguments& arguments, std::string& error)
{
    int count = 0;
    if (!ParseCount(arguments, count, error, "frame [COUNT]")) return false;
    // A frame needs a pass to draw it, so the GUI is started before Frames runs. It comes after
    // the count is parsed, so a refused line starts none.
    runner.Input().StartGui();
    RoomsOf(runner.GetHost()).loop.Frames(count);
    return true;
}

bool Load(ScriptRunner& runner, const Arguments& arguments, std::string& error)
{
    std::string reason;
    // Uses the rest of the line and not the first word, so a path with blanks stays whole.
    return RoomsOf(runner.GetHost()).modules.Load(std::filesystem::u8path(arguments.rest), &reason) ||
           Refuse(error, "Not loaded: " + reason);
}

bool Unload(ScriptRunner& runner, const Arguments& arguments, std::string& error)
{
    return RoomsOf(runner.GetHost()).modules.Unload(arguments.words[0]) ||
           Refuse(error, "No module " + QuotedExcerpt(arguments.words[0]));
}

bool Note(ScriptRunner& runner, const Arguments& arguments, std::string&)
{
    RoomsOf(runner.GetHost()).record.Add(RecordKind::Match, "", "-- " + arguments.rest);
    return true;
}

// Input lines.

bool Gui(ScriptRunner& runner, const Arguments& arguments, std::string& error)
{
    if (!arguments.words.empty() && arguments.words[0] != "panel") return Refuse(error, "Usage: gui [panel]");
    // The check above leaves "panel" as the only possible word, so having a word at all means the
    // panel is wanted.
    runner.Input().StartGui(!arguments.words.empty());
    return true;
}

bool Pointer(ScriptRunner& runner, const Arguments& arguments, std::string& error)
{
    float x = 0.0f;
    float y = 0.0f;
    if (!ParsePosition(arguments, x, y)) return Refuse(error, "Usage: pointer X Y");
    // PlayerInput drops a pointer move when there is no GUI, so one must be running before the
    // call below.
    runner.Input().StartGui();
    runner.Input().Pointer(x, y);
    return true;
}

// click, click BUTTON, click X Y, click X Y BUTTON
bool Click(ScriptRunner& runner, const Arguments& arguments, std::string& error)
{
    const std::vector<std::string>& words = arguments.words;
    // The number of words tells the forms apart: none is left where the pointer is, one is a
    // button, two are a position and three are both. So "click 5 9 right" takes the button from
    // the third word, and "click right" from the first.
    const bool at = words.size() >= 2;
    float x = 0.0f;
    float y = 0.0f;
    if (at && !ParsePosition(arguments, x, y)) return Refuse(error, "Usage: click [X Y] [BUTTON]");
    int button = 0;
    if (!ParseMouseButton(words.size() == 1 ? words[0] : words.size() == 3 ? words[2] : "left", button, error))
        return false;
    runner.Input().StartGui();
    // The move must come before the press, because MouseButton picks the GUI or the game by where
    // the pointer is then.
    if (at) runner.Input().Pointer(x, y);
    runner.Input().MouseButton(button, true);
    runner.Input().MouseButton(button, false);
    return true;
}

bool Mouse(ScriptRunner& runner, const Arguments& arguments, std::string& error)
{
    const std::string& direction = arguments.words[0];
    if (direction != "down" && direction != "up") return Refuse(error, "Usage: mouse down|up [BUTTON]");
    int button = 0;
    if (!ParseMouseButton(arguments.words.size() == 2 ? arguments.words[1] : "left", button, error)) return false;
    runner.Input().StartGui();
    // Only "down" and "up" get this far, so anything but "down" is a release.
    runner.Input().MouseButton(button, direction == "down");
    return true;
}

bool Wheel(ScriptRunner& runner, const Arguments& arguments, std::string& error)
{
    float steps = 0.0f;
    // Fractions are accepted. A 0 passes too and then turns nothing, though the GUI is still
    // started.
    if (!ParseNumber(arguments.words[0], -1e6f, 1e6f, steps)) return Refuse(error, "Usage: wheel STEPS");
    runner.Input().StartGui();
    runner.Input().Wheel(steps);
    return true;
}

// A key going down, up, or both, as press, hold and release give it.
template <bool down, bool up>
bool KeyInput(ScriptRunner& runner, const Arguments& arguments, std::string& error)
{
    // The two flags are template arguments so that press, hold and release each have a plain
    // function that fits the table's run pointer. For press both are true, and the key goes down
    // before it goes up.
    const std::optional<GameKey> key = ParseKey(runner, arguments.words[0], error);
    if (!key) return false;
    runner.Input().StartGui();
    if (down) runner.Input().Key(*key, true);
    if (up) runner.Input().Key(*key, false);
    return true;
}

bool Type(ScriptRunner& runner, const Arguments& arguments, std::string& error)
{
    // One quoted word is typed without its quotes, so that blanks stay.
    std::vector<CommandWord> parsed;
    std::string reason;
    if (!ParseCommandWords(arguments.rest, parsed, reason)) return Refuse(error, "Usage: type TEXT (" + reason + ")");
    runner.Input().StartGui();
    // The quotes come off only when the whole text is one quoted word: "a b" in quotes types a b.
    // With two or more words the rest is typed as it stands, quotes included.
    runner.Input().Type(parsed.size() == 1 && parsed.front().quoted ? parsed.front().text : arguments.rest);
    return true;
}

bool Pad(ScriptRunner& runner, const Arguments& arguments, std::string& error)
{
    const std::string& name = arguments.words[0];
    const std::optional<GameKey> key = RoomsOf(runner.GetHost()).match.FindKey(name);
    // rfind with position 0 can match only at the start, so this is a prefix test. A key the game
    // knows is still refused without the prefix. No GUI is started, since gamepad input goes to
    // the game alone.
    if (!key || name.rfind("XboxTypeS_", 0) != 0)
        return Refuse(error, "Not a gamepad button or axis: " + QuotedExcerpt(name));
    runner.Input().Gamepad(*key);
    return true;
}

// The GUI it pictures is the renderer's to start: one started after the
// frames could not picture them.
bool SavePicture(ScriptRunner& runner, const Arguments& arguments, std::string& error)
{
    // The taker's reason is kept apart from error, because the refusal puts the file name in front
    // of it.
    std::string reason;
    return runner.TakePicture(arguments.rest, reason) ||
           Refuse(error, "No picture " + QuotedExcerpt(arguments.rest) + ": " + reason);
}

std::vector<std::string> PanelLabels()
{
    std::vector<std::string> labels;
    for (const PanelButton& button : PanelButtons()) labels.emplace_back(button.label);
    return labels;
}

bool Panel(ScriptRunner& runner, const Arguments& arguments, std::string& error)
{
    // The whole rest of the line is the label, so labels of several words can be found.
    const PanelButton* button = FindPanelButton(arguments.rest);
    if (!button)
        return Refuse(error, "No panel button " + QuotedExcerpt(arguments.rest) + " (" + Listed(PanelLabels()) + ")");
    std::string whyNot;
    const bool ran = RunPanelButton(*button, runner.GetHost(),
                                    [&runner](const std::string& line, std::string& reason) {
                                        // The button's own lines run as part of this one, so a
                                        // recorder writes the panel line and not the lines it
                                        // stands for; replaying both would do the work twice.
                                        return runner.RunPart(line, reason);
                                    },
                                    whyNot);
    // The panel, where one is drawn, says it too.
    if (GuiPass* gui = runner.Input().Gui()) gui->Panel().SetButtonProblem(whyNot);
    return ran || Refuse(error, whyNot);
}

}  // namespace

std::string ScriptNumber(float value)
{
    char text[32];
    // Nine significant digits are enough to tell any two floats apart, so reading the text back
    // gives the same value: 0.1f is written as 0.100000001. The longest such text fits well within
    // 32 characters.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

std::string PositionLine(const std::string& verb, float x, float y)
{
    return verb + " " + ScriptNumber(x) + " " + ScriptNumber(y);
}

const std::vector<ScriptVerb>& ScriptVerbs()
{
    // It captures nothing, so it converts to the plain function pointer a row holds.
    const auto nothingElse = [](ScriptRunner&, const Arguments&, std::string&) { return true; };
    // Built once, on the first call, and constant from then on, so pointers to its rows stay
    // valid. The usage and kind are more than help text: ScriptRunner::FileOf takes a usage of
    // exactly "FILE" to mean that the line names a file, read for a match line and written for an
    // input line. The "#" row must stay, as comment lines are looked up by that name.
    static const std::vector<ScriptVerb> verbs = {
        {"start", Kind::Match, "N", "a new N against N match, the local player on blue", 1, 1, false, Start},
        {"stop", Kind::Match, "", "leave the match: no game state", 0, 0, false, Stop},
        {"goal", Kind::Match, "blue|orange",
         "a goal: its replay starts, and the lines that follow act while it\n"
         "plays (a goal or end while it plays waits for it to end first)",
         1, 1, false, Goal},
        {"replay", Kind::Match, "", "a replay with no goal, also with no match on (then with no game state)", 0, 0,
         false, Replay},
        {"end", Kind::Match, "", "the match ends; no more goals until the next start", 0, 0, false, End},
        {"leave", Kind::Match, "NAME", "a player leaves", 1, 1, false, Leave},
        {"join", Kind::Match, "NAME TEAM", "a player joins TEAM: blue or orange", 2, 2, false, Join},
        {"key", Kind::Match, "NAME", "the game alone gets a key press, then its bind runs", 1, 1, false, Key},
        {"wait", Kind::Match, "SECONDS", "game time passes: ticks, with GUI frames between them when a GUI runs",
         1, 1, false, Wait},
        {"tick", Kind::Match, "[N]", "N host ticks (default 1), with no frames", 0, 1, false, Tick},
        {"frame", Kind::Match, "[N]", "N GUI frames now (default 1), with no game time passing", 0, 1, true, Frame},
        {"load", Kind::Match, "FILE", "load a module (a relative path starts at the game folder)", 1, -1, false, Load},
        {"unload", Kind::Match, "NAME", "unload a module by its display name", 1, 1, false, Unload},
        {"note", Kind::Match, "TEXT", "a line for the transcript", 0, -1, false, Note},
        {"#", Kind::Match, "...", "a comment", 0, -1, false, nothingElse},
        {"gui", Kind::Input, "[panel]",
         "start the headless GUI now (with the sandbox panel); the lines\n"
         "below and frame start it too",
         0, 1, true, Gui},
        {"pointer", Kind::Input, "X Y", "the mouse pointer moves to X Y", 2, 2, true, Pointer},
        {"click", Kind::Input, "[X Y] [B]",
         "press and release mouse button B (" + Listed(ButtonLineNames()) + ";\n"
         "default left), at X Y if given: on a GUI window it is the GUI's,\n"
         "elsewhere the game's",
         0, 3, true, Click},
        {"mouse", Kind::Input, "down|up [B]", "a mouse button goes down or up", 1, 2, true, Mouse},
        {"wheel", Kind::Input, "N", "the wheel turns N steps (up above 0), to the GUI or the game", 1, 1, true, Wheel},
        {"press", Kind::Input, "KEY",
         "a key goes down and up: the GUI sees it, and the game too unless a\n"
         "text field has the keyboard (then its bind runs)",
         1, 1, true, KeyInput<true, true>},
        {"hold", Kind::Input, "KEY", "a key goes down", 1, 1, true, KeyInput<true, false>},
        {"release", Kind::Input, "KEY", "a key goes up", 1, 1, true, KeyInput<false, true>},
        {"type", Kind::Input, "TEXT", "text typed into the focused field (quote it to keep blanks)", 0, -1, true, Type},
        {"pad", Kind::Input, "NAME", "a gamepad button or axis (XboxTypeS_...) reaches the game", 1, 1, false, Pad},
        {"picture", Kind::Input, "FILE",
         "the frame drawn last saved to the PNG file FILE (a relative path\n"
         "starts at the game folder, or at --render's folder)",
         1, -1, false, SavePicture},
        {"panel", Kind::Input, "BUTTON", "a button of the sandbox panel:\n" + Listed(PanelLabels()), 1, -1, false,
         Panel},
    };
    return verbs;
}

const ScriptVerb* FindScriptVerb(const std::string& name)
{
    // The match is exact, including case. A misspelled verb gives null, and Dispatch then hands
    // the line to the console.
    for (const ScriptVerb& verb : ScriptVerbs()) {
        if (name == verb.name) return &verb;
    }
    return nullptr;
}

std::string ScriptHelp()
{
    std::string help;
    Kind section = Kind::Match;
    for (const ScriptVerb& verb : ScriptVerbs()) {
        // The heading is written wherever the kind changes, so it appears once only while all
        // match rows come before all input rows.
        if (verb.kind != section) {
            section = verb.kind;
            help += "Input lines, as the window takes a player's input (what reaches the GUI acts on its next frames):\n";
        }
        std::string shape = std::string("  ") + verb.name + (*verb.usage ? " " : "") + verb.usage;
        // Help text starts at column 21, or one blank after a longer shape: "  goal blue|orange"
        // has 18 characters and gets 3 blanks, while a shape of 25 would get 1.
        shape.resize(std::max<std::size_t>(shape.size() + 1, 21), ' ');
        std::size_t start = 0;
        for (std::size_t end; (end = verb.help.find('\n', start)) != std::string::npos; start = end + 1) {
            help += shape + verb.help.substr(start, end - start) + "\n";
            // Only the first line of a row's help shows its shape; the ones after it are indented
            // by blanks instead.
            shape.assign(21, ' ');
        }
        // Writes what follows the last line break, or the whole help when it has none.
        help += shape + verb.help.substr(start) + "\n";
    }
    return help;
}

}  // namespace host
