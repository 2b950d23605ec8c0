// A window session replays as a script. The window's input reaches the host
// as input lines through the script runner, between real-time slices of the
// one game loop; the recorder writes the lines and the game time between
// them. Played headless in a fresh game folder, the recording gives the same
// transcript: the same goals, replays, commands, values, binds, hooks, menus
// and toasts, in the same order.

#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "GuiPass.h"
#include "QuellorPage.h"
#include "SandboxPanel.h"
#include "Sandbox.h"
#include "SessionRecorder.h"

namespace {

using host::RecordKind;

struct Line {
    RecordKind kind;
    std::string module;
    std::string text;
    bool operator==(const Line& other) const
    {
        return kind == other.kind && module == other.module && text == other.text;
    }
};

void PrintTo(const Line& line, std::ostream* out)
{
    *out << host::RecordKindName(line.kind) << " " << line.module << ": " << line.text;
}

// Everything recorded from index first on, the game folder's path written
// as "<game>" so that two folders compare.
std::vector<Line> Transcript(const testsupport::Sandbox& sandbox, std::size_t first)
{
    std::vector<Line> lines;
    const auto& entries = sandbox.host->record().Entries();
    const std::string folder = sandbox.folder.string();
    for (std::size_t i = first; i < entries.size(); ++i) {
        std::string text = entries[i].text;
        for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder))
            text.replace(at, folder.size(), "<game>");
        lines.push_back({entries[i].kind, entries[i].module, text});
    }
    return lines;
}

// A player at the window: its events as the window hands them to the
// runner, with real time passing between them in uneven slices, as frames
// of real length come.
class WindowSession {
public:
    WindowSession() : sandbox_(testsupport::SandboxBuilder().WithoutMatch().Build()), recorder_(Host().loop(), [this](std::string_view text, std::string&) {
          script_ += text;
          return true;
      })
    {
        EXPECT_NE(sandbox_->module, nullptr) << sandbox_->loadError;
        first_ = Host().record().Entries().size();
        sandbox_->runner->SetRecorder(&recorder_);
        sandbox_->runner->OpenWindowSession();
        Pass(0.2);
    }
    ~WindowSession() { sandbox_->runner->SetRecorder(nullptr); }

    void Event(const std::string& line)
    {
        std::string error;
        EXPECT_TRUE(sandbox_->runner->RunLine(line, &error)) << line << ": " << error;
    }
    // Real time passes: slices of 7 to 29 ms, each running what is due.
    void Pass(double seconds)
    {
        std::int64_t left = host::ToMicros(seconds);
        for (std::int64_t slice = 7013; left > 0; slice = 7013 + (slice * 7919) % 22000) {
            const std::int64_t step = std::min(slice, left);
            sandbox_->runner->Input().PassTime(step);
            left -= step;
        }
    }
    void Click(ImVec2 at, const char* button = "left")
    {
        Event(host::PositionLine("pointer", at.x, at.y));
        Event(std::string("mouse down ") + button);
        Pass(0.05);
        Event(std::string("mouse up ") + button);
        Pass(0.1);
    }
    void Key(const std::string& name)
    {
        Event("hold " + name);
        Pass(0.03);
        Event("release " + name);
        Pass(0.1);
    }
    // Letters and blanks, each as the window gets it: the key, the
    // character, the key going up.
    void TypeText(const std::string& text)
    {
        for (const char c : text) {
            const std::string key = c == ' ' ? "SpaceBar" : std::isdigit(static_cast<unsigned char>(c))
                                                               ? std::string(1, c) == "0" ? "zero" : "one"
                                                               : std::string(1, static_cast<char>(std::toupper(c)));
            Event("hold " + key);
            Event("type \"" + std::string(1, c) + "\"");
            Pass(0.02);
            Event("release " + key);
            Pass(0.03);
        }
    }

    host::Host& Host() { return *sandbox_->host; }
    host::GuiPass& Gui() { return *sandbox_->runner->Input().Gui(); }
    demo::QuellorPage Page() { return demo::QuellorPage(Gui()); }
    ImVec2 Panel(const char* label) { return host::SandboxPanel::ButtonCentre(Gui(), label); }
    ImVec2 FirstListRow()
    {
        ImGui::SetCurrentContext(Gui().Context());
        ImGuiWindow* list = ImGui::FindWindowByName("##Combo_00");
        EXPECT_NE(list, nullptr);
        return list ? ImVec2(list->Pos.x + 30.0f, list->DC.CursorStartPos.y + ImGui::GetTextLineHeight() * 0.5f)
                    : ImVec2();
    }
    std::string Script()
    {
        recorder_.Finish();
        return script_;
    }
    std::vector<Line> Transcript() const { return ::Transcript(*sandbox_, first_); }

private:
    std::unique_ptr<testsupport::Sandbox> sandbox_;
    std::string script_;
    host::SessionRecorder recorder_;
    std::size_t first_ = 0;
};

// The session the window test plays too: "Set Keybind" then F1, a goal, the
// teammate option, a teammate leaving, a held-back replay, the bound key, a
// console line, a pick in the key list with the filter, and a click on the
// game view.
void PlayTheSession(WindowSession& session)
{
    session.Click(session.Page().SetKeybindButton());
    session.Pass(0.3);
    session.Key("F1");
    session.Pass(0.3);
    session.Click(session.Panel("Goal blue"));
    session.Pass(0.5);
    session.Click(session.Page().TeammateCheckbox());
    session.Click(session.Panel("Teammate leaves"));
    session.Click(session.Panel("Goal blue"));
    session.Pass(1.0);
    session.Key("F1");
    session.Pass(0.5);
    session.Click(host::SandboxPanel::ConsoleLineCentre(session.Gui()));
    session.TypeText("skipEnableCheckbox 1");
    session.Key("Enter");
    session.Click(session.Page().KeyCombo());
    session.TypeText("left");
    session.Pass(0.2);
    session.Click(session.FirstListRow());
    session.Pass(0.3);
    session.Click(ImVec2(1100.0f, 600.0f));
    session.Pass(3.0);
}

TEST(SessionReplay, AWindowSessionReplaysHeadlessToTheSameTranscript)
{
    // The live session goes before the replay starts: both load the same
    // module file, which a process maps once.
    std::string script;
    std::vector<Line> transcript;
    std::map<std::string, std::string> binds;
    double clock = 0.0;
    long frames = 0;
    {
        WindowSession live;
        PlayTheSession(live);
        host::Host& played = live.Host();
        // The session did what the player did.
        EXPECT_EQ(played.console().Value("skipMissingCheckbox"), "1");
        EXPECT_EQ(played.console().Value("skipEnableCheckbox"), "1");
        EXPECT_EQ(played.match().Score(0), 2);
        EXPECT_EQ(played.game().ReplayCount(), 2);
        EXPECT_EQ(played.console().Value("skipKeybind"), "LeftBracket") << "the pick in the list moved the bind from F1";
        EXPECT_EQ(played.console().BindOf("LeftBracket"), "togglequellor");
        EXPECT_EQ(played.console().BindOf("F1"), "");
        // The first goal skipped; the second held back, then F1 switched
        // skipping off while it played.
        EXPECT_EQ(played.record().Subjects(RecordKind::GameCommand), std::vector<std::string>{"ReadyUp"});
        EXPECT_EQ(played.console().Value("skipEnableCheckbox"), "1");
        const std::vector<std::string> events = played.record().Subjects(RecordKind::Event);
        EXPECT_EQ(std::count(events.begin(), events.end(), host::kKeyPressEvent), 3)
            << "F1 during the capture, F1 bound, and the click on the game view";
        script = live.Script();
        transcript = live.Transcript();
        binds = played.console().Binds();
        clock = played.game().Clock();
        frames = played.loop().FramesDrawn();
    }

    const auto replay = testsupport::SandboxBuilder().WithoutMatch().Build();
    ASSERT_NE(replay->module, nullptr) << replay->loadError;
    const std::size_t first = replay->host->record().Entries().size();
    std::istringstream lines(script);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::string error;
        EXPECT_TRUE(replay->runner->RunLine(line, &error)) << "line " << number << ": " << line << ": " << error;
    }
    EXPECT_EQ(Transcript(*replay, first), transcript) << script;
    EXPECT_EQ(replay->host->console().Binds(), binds);
    EXPECT_EQ(replay->host->game().Clock(), clock);
    EXPECT_EQ(replay->host->loop().FramesDrawn(), frames);
}

// The recording carries the game time to the microsecond: waits in pieces
// of any size run the ticks and frames one wait of their sum runs.
TEST(SessionReplay, GameTimeInPiecesRunsTheSameTicksAndFrames)
{
    const auto whole = testsupport::SandboxBuilder().WithoutModule().Build();
    const auto pieces = testsupport::SandboxBuilder().WithoutModule().Build();
    whole->runner->RunLine("gui");
    pieces->runner->RunLine("gui");
    ASSERT_TRUE(whole->runner->RunLine("wait 2"));
    std::int64_t left = host::ToMicros(2.0);
    for (std::int64_t slice = 1; left > 0; slice = (slice * 7 + 3) % 40000 + 1) {
        ASSERT_TRUE(pieces->runner->RunLine(host::WaitLine(std::min(slice, left))));
        left -= std::min(slice, left);
    }
    EXPECT_EQ(pieces->host->game().Clock(), whole->host->game().Clock());
    EXPECT_EQ(pieces->host->loop().FramesDrawn(), whole->host->loop().FramesDrawn());
    EXPECT_EQ(whole->host->loop().FramesDrawn(), 119) << "60 frames a second; the 120th falls after the last tick";
}

// A note made while a line runs (a panel button pressed in a frame of a
// "wait") goes after the line and adds no game time of its own; between
// lines it comes at its own time.
TEST(SessionReplay, NotesAddNoGameTime)
{
    testsupport::GameRooms rooms;
    host::GameLoop& loop = rooms.loop;
    std::string out;
    host::SessionRecorder recorder(loop, [&out](std::string_view text, std::string&) {
        out += text;
        return true;
    });
    recorder.BeforeLine("wait 1");
    loop.Advance(0.4);
    recorder.Note("panel Goal blue");
    loop.Advance(0.6);
    recorder.AfterLine();
    loop.AdvanceMicros(250000);
    recorder.Note("console: togglequellor\nforged");
    loop.AdvanceMicros(1);
    recorder.BeforeLine("press F1");
    recorder.AfterLine();
    recorder.Finish();
    EXPECT_EQ(out, "wait 1\n# panel Goal blue\nwait 0.250000\n# console: togglequellor forged\nwait 0.000001\npress F1\n");
}

// The recording's rules as a table: the game time between what it
// records in waits of an hour at most, the time after the last line
// recorded too (the final wait), and a failed write said once, after which
// nothing more is written.
TEST(SessionReplay, TheRecordingsRules)
{
    struct Case {
        const char* what;
        std::int64_t micros;  // game time after each line
        int failingWrite;     // the write that fails, from 1; 0 for none
        std::string waits;    // what the time after a line is recorded as
        const char* recorded; // when a write fails: what the recording holds
    };
    constexpr std::int64_t kHour = 3600LL * 1000000LL;
    const Case cases[] = {
        {"no time after the line", 0, 0, "", nullptr},
        {"a microsecond", 1, 0, "wait 0.000001\n", nullptr},
        {"an hour", kHour, 0, "wait 3600.000000\n", nullptr},
        {"past an hour", 2 * kHour + 5, 0, "wait 3600.000000\nwait 3600.000000\nwait 0.000005\n", nullptr},
        {"the first write failing", kHour, 1, "", ""},
        {"a later write failing", kHour, 2, "", "press F1\n"},
        {"the final wait's write failing", kHour, 3, "", "press F1\nwait 3600.000000\npress F2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::GameRooms rooms;
        host::GameLoop& loop = rooms.loop;
        std::string out;
        int writes = 0;
        host::SessionRecorder recorder(loop, [&](std::string_view text, std::string& error) {
            if (++writes == c.failingWrite) {
                error = "No space left on device (as the test says)";
                return false;
            }
            out += text;
            return true;
        });
        int said = 0;
        recorder.onFailure = [&said](const std::string&) { ++said; };
        for (const char* line : {"press F1", "press F2"}) {
            recorder.BeforeLine(line);
            recorder.AfterLine();
            loop.AdvanceMicros(c.micros);
        }
        recorder.Finish();
        recorder.Note("after the end");
        if (c.failingWrite == 0) {
            EXPECT_EQ(out, "press F1\n" + c.waits + "press F2\n" + c.waits + "# after the end\n");
            EXPECT_EQ(said, 0);
        } else {
            EXPECT_EQ(out, c.recorded);
            EXPECT_EQ(writes, c.failingWrite) << "nothing is written after the failure";
            EXPECT_EQ(said, 1);
        }
        EXPECT_EQ(recorder.Failed(), c.failingWrite != 0);
    }
}

}  // namespace
