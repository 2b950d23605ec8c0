#include "ScriptRunner.h"

#include <charconv>

namespace host {

namespace {

const char kNoMatch[] = "The match is over: start a new one with start TEAMSIZE";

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

bool ParseSeconds(const std::string& text, double& seconds)
{
    const char* end = text.data() + text.size();
    const auto [next, status] = std::from_chars(text.data(), end, seconds);
    return status == std::errc() && next == end && seconds >= 0.0 && seconds <= 3600.0;
}

}  // namespace

void ScriptRunner::PlayOutReplay()
{
    const GameOptions& options = host_.game.Options();
    loop_.AdvanceUntil([this] { return !host_.game.ReplayPlaying(); }, options.replaySeconds + options.tickSeconds);
}

bool ScriptRunner::RunLine(const std::string& rawLine, std::string* error)
{
    const std::string line = Trim(rawLine);
    if (line.empty() || line.front() == '#') return true;
    const std::vector<std::string> words = SplitWords(line);
    const std::string& verb = words.front();
    const auto fail = [&](const std::string& reason) {
        host_.record.Add(RecordKind::ConsoleOutput, "", reason);
        if (error) *error = reason;
        return false;
    };
    const auto expectWords = [&](std::size_t count, const char* usage) {
        return words.size() == count ? true : fail(std::string("Usage: ") + usage);
    };

    if (verb == "start") {
        int size = 0;
        if (!expectWords(2, "start TEAMSIZE")) return false;
        if (!ParseCount(words[1], -1, 64, size)) return fail("Not a team size: " + words[1]);
        host_.match.Start(size);
        host_.record.Add(RecordKind::Match, "",
                         size > 0 ? "match started, " + words[1] + " against " + words[1]
                                  : "match started with only the local player (maximum team size " + words[1] + ")");
        return true;
    }
    if (verb == "stop") {
        host_.match.Stop();
        host_.record.Add(RecordKind::Match, "", "left the match");
        return true;
    }
    if (verb == "goal") {
        std::uint8_t team = 0;
        if (!expectWords(2, "goal blue|orange")) return false;
        if (!ParseTeam(words[1], team)) return fail("Not a team: " + words[1]);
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
        loop_.Ticks(count);
        return true;
    }
    if (verb == "wait") {
        double seconds = 0.0;
        if (words.size() != 2 || !ParseSeconds(words[1], seconds)) return fail("Usage: wait SECONDS (0 to 3600)");
        loop_.Advance(seconds);
        return true;
    }
    if (verb == "frame") {
        int count = 1;
        if (words.size() > 2 || (words.size() == 2 && !ParseCount(words[1], 0, 100000, count)))
            return fail("Usage: frame [COUNT]");
        if (!loop_.HasFrames()) return fail("No GUI runs here to draw frames");
        loop_.Frames(count);
        return true;
    }
    if (verb == "load") {
        std::string reason;
        if (words.size() < 2) return fail("Usage: load FILE");
        return host_.modules.Load(Trim(line.substr(4)), &reason) ? true : fail("Not loaded: " + reason);
    }
    if (verb == "unload") {
        if (!expectWords(2, "unload NAME")) return false;
        return host_.modules.Unload(words[1]) ? true : fail("No module " + words[1]);
    }
    if (verb == "note") {
        host_.record.Add(RecordKind::Match, "", "-- " + Trim(line.substr(4)));
        return true;
    }
    host_.TypeCommand(line);
    return true;
}

}  // namespace host
