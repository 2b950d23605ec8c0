/*
 * Turns one line of text into one action on the host. RunLine trims the line and brackets Run with
 * the recorder's two calls; Run picks a branch by the first word and checks the arguments before
 * acting. A line whose first word matches no branch goes to the host's console. Failures found
 * here pass through one lambda, which puts the reason in the record and in the caller's error
 * string.
 */
#include "ScriptRunner.h"

#include <charconv>

#include "CommandLine.h"

namespace host {

namespace {

const char kNoMatch[] = "The match is over: start a new one with start TEAMSIZE";

// The next == end test demands that the whole word was a number: from_chars stops at the first
// other character, so "12x" fails, as do "" and "+3". A number out of range has already been
// written to value when this returns false, so callers must leave value alone then.
bool ParseCount(const std::string& text, int minimum, int maximum, int& value)
{
    const char* end = text.data() + text.size();
    const auto [next, status] = std::from_chars(text.data(), end, value);
    return status == std::errc() && next == end && value >= minimum && value <= maximum;
}

bool ParseTeam(const std::string& text, std::uint8_t& team)
{
    if (text == "blue") team = 0;
    else if (text == "orange") team = 1;
    else return false;
    return true;
}

// from_chars also reads "inf" and "nan"; the strict bounds refuse both, since a comparison with
// NaN is false. 1000000 itself is refused too.
bool ParseFloat(const std::string& text, float& value)
{
    const char* end = text.data() + text.size();
    const auto [next, status] = std::from_chars(text.data(), end, value);
    return status == std::errc() && next == end && value > -1e6f && value < 1e6f;
}

// The verbs whose branches in Run call StartGui. A new branch that does so belongs here too, or
// NeedsGui answers false for it.
const char* const kGuiVerbs[] = {"gui", "frame", "pointer", "click", "mouse", "wheel", "press",
                                 "hold", "release", "type"};

// Both ends count: 0 and 3600 pass. SessionRecorder splits its waits at the same 3600 seconds, so
// lowering this limit alone would make recorded scripts fail.
bool ParseSeconds(const std::string& text, double& seconds)
{
    const char* end = text.data() + text.size();
    const auto [next, status] = std::from_chars(text.data(), end, seconds);
    return status == std::errc() && next == end && seconds >= 0.0 && seconds <= 3600.0;
}

}  // namespace

// getline fails only when it extracts nothing, so a last line with no line break is still
// returned. One carriage return at most is removed.
bool ReadScriptLine(std::istream& in, std::string& line)
{
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

// Looks at the first word alone, by exact match: "# click" is a comment and gives false.
bool ScriptRunner::NeedsGui(const std::string& line)
{
    const std::vector<std::string> words = SplitWords(Trim(line));
    if (words.empty()) return false;
    for (const char* verb : kGuiVerbs) {
        if (words.front() == verb) return true;
    }
    return false;
}

// Goes through RunLine rather than calling the host directly, so a recorder set beforehand writes
// these lines into its script as well. "openmenu settings" has no branch in Run and reaches the
// console.
void ScriptRunner::OpenWindowSession()
{
    if (!input_.PanelShown()) RunLine("gui panel");
    RunLine("openmenu settings");
    if (!host_.match.InGame()) RunLine("start 3");
}

void ScriptRunner::PlayOutReplay()
{
    const GameOptions& options = host_.game.Options();
    // The second argument is the replay's length plus one tick: replaySeconds 5 with tickSeconds
    // 0.5 gives 5.5.
    host_.loop.AdvanceUntil([this] { return !host_.game.ReplayPlaying(); }, options.replaySeconds + options.tickSeconds);
}

bool ScriptRunner::RunLine(const std::string& rawLine, std::string* error)
{
    const std::string line = Trim(rawLine);
    // Blank lines stop here, so they never reach the recorder, and Run can call front() on its
    // line. Comment lines do get recorded.
    if (line.empty()) return true;
    if (recorder_) recorder_->BeforeLine(line);
    const bool ran = Run(line, error);
    // Needed after a failed line too. It moves the recorder's mark past the game time the line
    // took; without it, "wait 5" would be followed by a second, written wait of five seconds.
    if (recorder_) recorder_->AfterLine();
    return ran;
}

bool ScriptRunner::Run(const std::string& line, std::string* error)
{
    if (line.front() == '#') return true;
    const std::vector<std::string> words = SplitWords(line);
    const std::string& verb = words.front();
    // Returns false so that a branch can report and return in one expression. The module name is
    // empty because the host itself is speaking.
    const auto fail = [&](const std::string& reason) {
        host_.record.Add(RecordKind::ConsoleOutput, "", reason);
        if (error) *error = reason;
        return false;
    };
    // The count includes the verb: "goal blue" is 2 words.
    const auto expectWords = [&](std::size_t count, const char* usage) {
        return words.size() == count ? true : fail(std::string("Usage: ") + usage);
    };

    if (verb == "start") {
        int size = 0;
        if (!expectWords(2, "start TEAMSIZE")) return false;
        if (!ParseCount(words[1], -1, 64, size)) return fail("Not a team size: " + words[1]);
        host_.game.StartMatch(size);
        return true;
    }
    if (verb == "stop") {
        if (!expectWords(1, "stop")) return false;
        host_.game.StopMatch();
        return true;
    }
    if (verb == "goal") {
        std::uint8_t team = 0;
        if (!expectWords(2, "goal blue|orange")) return false;
        if (!ParseTeam(words[1], team)) return fail("Not a team: " + words[1]);
        // Comes after the team check, so a misspelt team lets no game time pass.
        PlayOutReplay();
        return host_.game.ScoreGoal(team) ? true : fail(kNoMatch);
    }
    if (verb == "end") {
        if (!expectWords(1, "end")) return false;
        PlayOutReplay();
        return host_.game.EndMatch() ? true : fail(kNoMatch);
    }
    if (verb == "leave") {
        if (!expectWords(2, "leave NAME")) return false;
        return host_.game.PlayerLeaves(words[1]) ? true : fail("No player " + words[1]);
    }
    if (verb == "join") {
        std::uint8_t team = 0;
        if (!expectWords(3, "join NAME blue|orange")) return false;
        if (!ParseTeam(words[2], team)) return fail("Not a team: " + words[2]);
        return host_.game.PlayerJoins(words[1], team) ? true
                                                      : fail(words[1] + " cannot join (no match, or name taken)");
    }
    if (verb == "key") {
        std::string reason;
        if (!expectWords(2, "key NAME")) return false;
        return host_.PressKey(words[1], &reason) ? true : fail(reason);
    }
    if (verb == "tick") {
        int count = 1;
        if (words.size() > 2 || (words.size() == 2 && !ParseCount(words[1], 0, 100000, count)))
            return fail("Usage: tick [COUNT]");
        host_.loop.Ticks(count);
        return true;
    }
    if (verb == "wait") {
        double seconds = 0.0;
        if (words.size() != 2 || !ParseSeconds(words[1], seconds)) return fail("Usage: wait SECONDS (0 to 3600)");
        host_.loop.Advance(seconds);
        return true;
    }
    if (verb == "frame") {
        int count = 1;
        if (words.size() > 2 || (words.size() == 2 && !ParseCount(words[1], 0, 100000, count)))
            return fail("Usage: frame [COUNT]");
        // Started once the arguments have passed, so a refused count starts no GUI. The input
        // branches below keep the same order.
        input_.StartGui();
        host_.loop.Frames(count);
        return true;
    }
    if (verb == "gui") {
        if (words.size() > 2 || (words.size() == 2 && words[1] != "panel")) return fail("Usage: gui [panel]");
        input_.StartGui(words.size() == 2);
        return true;
    }
    if (verb == "pointer" || verb == "click") {
        const bool click = verb == "click";
        // pointer X Y; click, click BUTTON, click X Y, click X Y BUTTON
        const bool at = words.size() >= 3;
        float x = 0.0f;
        float y = 0.0f;
        // The word count decides the form: "click right" has 2 words and names a button, "click 10
        // 20" has 3 and gives a place, "click 10 20 right" has 4 and gives both. A pointer line
        // must have exactly 3.
        const bool shapeOk = click ? words.size() <= 4 : words.size() == 3;
        if (!shapeOk || (at && (!ParseFloat(words[1], x) || !ParseFloat(words[2], y))))
            return fail(click ? "Usage: click [X Y] [BUTTON]" : "Usage: pointer X Y");
        const std::string button = words.size() == 2 ? words[1] : words.size() == 4 ? words[3] : "left";
        std::string reason;
        // Checked before the pointer moves, so that "click 10 20 nosuch" does not leave it at a
        // new place.
        if (click && PlayerInput::MouseButtonIndex(button, &reason) < 0) return fail(reason);
        input_.StartGui();
        if (at) input_.Pointer(x, y);
        if (!click) return true;
        input_.MouseButton(button, true);
        input_.MouseButton(button, false);
        return true;
    }
    if (verb == "mouse") {
        if (words.size() < 2 || words.size() > 3 || (words[1] != "down" && words[1] != "up"))
            return fail("Usage: mouse down|up [BUTTON]");
        const std::string button = words.size() == 3 ? words[2] : "left";
        std::string reason;
        if (PlayerInput::MouseButtonIndex(button, &reason) < 0) return fail(reason);
        input_.StartGui();
        input_.MouseButton(button, words[1] == "down");
        return true;
    }
    if (verb == "wheel") {
        float steps = 0.0f;
        if (words.size() != 2 || !ParseFloat(words[1], steps)) return fail("Usage: wheel STEPS");
        input_.StartGui();
        input_.Wheel(steps);
        return true;
    }
    if (verb == "press" || verb == "hold" || verb == "release") {
        if (words.size() != 2) return fail("Usage: " + verb + " KEY");
        if (!host_.match.IsKeyName(words[1])) return fail("Unknown key: " + words[1]);
        input_.StartGui();
        std::string reason;
        // press passes both tests, hold only this one and release only the next. If the key going
        // down is refused, its release is not sent.
        if (verb != "release" && !input_.Key(words[1], true, &reason)) return fail(reason);
        if (verb != "hold" && !input_.Key(words[1], false, &reason)) return fail(reason);
        return true;
    }
    if (verb == "type") {
        std::vector<CommandWord> parsed;
        std::string reason;
        // Cut from the line itself, past the 4 letters of the verb, because the split words would
        // lose the number of blanks between them.
        const std::string rest = Trim(line.substr(4));
        if (!ParseCommandWords(rest, parsed, reason)) return fail("Usage: type TEXT (" + reason + ")");
        // A single word with quotes is typed without them, blanks kept: type " hi " gives a blank,
        // hi and a blank. With several words, as in type say "hi", the text goes as written,
        // quotes included. Unbalanced quotes are refused either way, since the parse comes first.
        const std::string text = parsed.size() == 1 && parsed.front().quoted ? parsed.front().text : rest;
        input_.StartGui();
        return input_.Type(text, &reason) ? true : fail(reason);
    }
    if (verb == "pad") {
        std::string reason;
        if (!expectWords(2, "pad NAME")) return false;
        return input_.Gamepad(words[1], &reason) ? true : fail(reason);
    }
    if (verb == "panel") {
        std::string reason;
        if (words.size() < 2) return fail("Usage: panel BUTTON");
        // Takes the rest of the line, as button names such as "Goal blue" contain blanks.
        return input_.PanelButton(Trim(line.substr(5)), &reason) ? true : fail(reason);
    }
    if (verb == "load") {
        std::string reason;
        if (words.size() < 2) return fail("Usage: load FILE");
        // The rest of the line is one path, so blanks in it need no quotes. u8path reads the bytes
        // as UTF-8 whatever the system's code page.
        return host_.modules.Load(std::filesystem::u8path(Trim(line.substr(4))), &reason) ? true : fail("Not loaded: " + reason);
    }
    if (verb == "unload") {
        if (!expectWords(2, "unload NAME")) return false;
        return host_.modules.Unload(words[1]) ? true : fail("No module " + words[1]);
    }
    if (verb == "note") {
        host_.record.Add(RecordKind::Match, "", "-- " + Trim(line.substr(4)));
        return true;
    }
    // Everything else is the console's. The line counts as run whatever the console makes of it,
    // so a misspelt verb does not return false here.
    host_.TypeCommand(line);
    return true;
}

}  // namespace host
