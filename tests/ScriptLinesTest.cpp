// The script language's rules, row by row: each row's word counts at their
// edges, the bounds of its numbers, which lines start a GUI, what makes a
// line a comment, how typed text and a module's path are taken whole, and
// the reason of a bad line in the transcript, alone.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "HostFixture.h"
#include "SandboxPanel.h"

namespace {

using testsupport::QuellorHostTest;

// Quellor loaded and a match on; every line's whole outcome is read from
// the record, which starts empty.
class ScriptLines : public QuellorHostTest {
protected:
    void SetUp() override
    {
        QuellorHostTest::SetUp();
        ClearRecord();
    }
    // The transcript of a bad line: its reason, and nothing else.
    static std::vector<std::string> RefusedWith(const std::string& reason)
    {
        return {host::FormatEntry({host::RecordKind::ConsoleOutput, "", reason, ""})};
    }
};

// Lines each row takes at its fewest and at its most words (the most is
// the fewest where they are the same; an unbounded row gives a line at its
// fewest only). Every row of the language has its lines here.
struct RowLines {
    std::string fewest;
    std::string most;
};

const std::map<std::string, RowLines>& LinesOfRows()
{
    static const std::map<std::string, RowLines> lines = {
        {"start", {"start 2", "start 2"}},
        {"stop", {"stop", "stop"}},
        {"goal", {"goal blue", "goal blue"}},
        {"replay", {"replay", "replay"}},
        {"end", {"end", "end"}},
        {"leave", {"leave Blue1", "leave Blue1"}},
        {"join", {"join Newcomer orange", "join Newcomer orange"}},
        {"key", {"key G", "key G"}},
        {"wait", {"wait 0.5", "wait 0.5"}},
        {"tick", {"tick", "tick 2"}},
        {"frame", {"frame", "frame 2"}},
        {"load", {"load " + testsupport::TestModulePath("good").string(), ""}},
        {"unload", {"unload Quellor", "unload Quellor"}},
        {"note", {"note", ""}},
        {"#", {"#", ""}},
        {"gui", {"gui", "gui panel"}},
        {"pointer", {"pointer 10 20", "pointer 10 20"}},
        {"click", {"click", "click 1150 600 right"}},
        {"mouse", {"mouse down", "mouse up right"}},
        {"wheel", {"wheel 1", "wheel 1"}},
        {"press", {"press G", "press G"}},
        {"hold", {"hold G", "hold G"}},
        {"release", {"release G", "release G"}},
        {"type", {"type", ""}},
        {"pad", {"pad XboxTypeS_A", "pad XboxTypeS_A"}},
        {"picture", {"picture frame.png", ""}},
        {"panel", {"panel Settings", ""}},
    };
    return lines;
}

std::string UsageOf(const host::ScriptVerb& verb)
{
    return std::string("Usage: ") + verb.name + (*verb.usage ? " " : "") + verb.usage;
}

std::size_t WordCount(const std::string& line)
{
    return host::SplitWords(line).size() - 1;
}

// A line without its last word.
std::string WithoutLastWord(const std::string& line)
{
    return line.substr(0, line.find_last_of(' '));
}

class RowArity : public ScriptLines, public ::testing::WithParamInterface<host::ScriptVerb> {
protected:
    void SetUp() override
    {
        ScriptLines::SetUp();
        // A program's renderer takes the pictures; here a line's words are
        // what is tested, so every picture is taken as asked.
        runner->SetPictureTaker([](const std::string& file, std::filesystem::path& written, std::string&) {
            written = file;
            return true;
        });
    }
    const RowLines& Lines()
    {
        static const RowLines none;
        const auto found = LinesOfRows().find(GetParam().name);
        return found == LinesOfRows().end() ? none : found->second;
    }
    // A fresh sandbox for each line, so that one line's effect is not the
    // next one's set-up.
    void Fresh()
    {
        TearDown();
        SetUp();
    }
};

// At its fewest and its most words a row's line runs; one word fewer or one
// more, it is refused with the row's usage, that reason alone in the
// transcript. A row with no most takes ten words more than its fewest past
// its word count.
TEST_P(RowArity, TakesItsWordCountsAndRefusesOneBelowAndOneAbove)
{
    const host::ScriptVerb& verb = GetParam();
    const RowLines& lines = Lines();
    ASSERT_FALSE(lines.fewest.empty()) << verb.name << " has no lines in this table";
    ASSERT_EQ(WordCount(lines.fewest), static_cast<std::size_t>(verb.fewestWords)) << lines.fewest;
    std::string error;
    EXPECT_TRUE(runner->RunLine(lines.fewest, &error)) << lines.fewest << ": " << error;

    if (verb.fewestWords > 0) {
        Fresh();
        const std::string below = WithoutLastWord(lines.fewest);
        EXPECT_FALSE(runner->RunLine(below, &error)) << below;
        EXPECT_EQ(error, UsageOf(verb));
        EXPECT_EQ(Transcript(), RefusedWith(UsageOf(verb))) << below;
    }
    if (verb.mostWords >= 0) {
        ASSERT_EQ(WordCount(lines.most), static_cast<std::size_t>(verb.mostWords)) << lines.most;
        Fresh();
        EXPECT_TRUE(runner->RunLine(lines.most, &error)) << lines.most << ": " << error;
        Fresh();
        const std::string above = lines.most + " extra";
        EXPECT_FALSE(runner->RunLine(above, &error)) << above;
        EXPECT_EQ(error, UsageOf(verb));
        EXPECT_EQ(Transcript(), RefusedWith(UsageOf(verb))) << above;
    } else {
        Fresh();
        std::string many = lines.fewest;
        for (int i = 0; i < 10; ++i) many += " w" + std::to_string(i);
        error.clear();
        runner->RunLine(many, &error);
        EXPECT_NE(error.rfind("Usage: " + std::string(verb.name) + " ", 0), 0u) << many << ": " << error;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryRow, RowArity, ::testing::ValuesIn(host::ScriptVerbs()), [](const auto& info) {
    return std::string(info.param.name) == "#" ? std::string("Comment") : std::string(info.param.name);
});

// Every row's lines start a GUI when they run exactly where the row says a
// program must start one before them.
TEST(ScriptRowsAndTheGui, ARowNeedsAGuiExactlyWhenItsLinesStartOne)
{
    for (const host::ScriptVerb& verb : host::ScriptVerbs()) {
        const auto lines = LinesOfRows().find(verb.name);
        ASSERT_NE(lines, LinesOfRows().end()) << verb.name;
        const auto sandbox = testsupport::SandboxBuilder().Build();
        ASSERT_EQ(sandbox->runner->Input().Gui(), nullptr);
        const std::string& line = lines->second.fewest;
        sandbox->runner->RunLine(line);
        EXPECT_EQ(sandbox->runner->Input().Gui() != nullptr, host::ScriptRunner::NeedsGui(line)) << line;
        EXPECT_EQ(host::ScriptRunner::NeedsGui(line), verb.needsGui) << line;
    }
}

struct BoundCase {
    const char* line;
    const char* refusal;  // null: the line runs
};

void PrintTo(const BoundCase& c, std::ostream* out) { *out << c.line; }

class LineBounds : public ScriptLines, public ::testing::WithParamInterface<BoundCase> {};

// Each number a line takes, at its bounds and one past them, and the
// refusals that name what they refuse: the line runs,
// or is refused with its reason alone in the transcript.
TEST_P(LineBounds, RunAtTheBoundAndRefusedOnePast)
{
    std::string error;
    const bool ran = runner->RunLine(GetParam().line, &error);
    if (!GetParam().refusal) {
        EXPECT_TRUE(ran) << error;
        return;
    }
    EXPECT_FALSE(ran);
    EXPECT_EQ(error, GetParam().refusal);
    EXPECT_EQ(Transcript(), RefusedWith(GetParam().refusal));
}

const BoundCase kBounds[] = {
    {"wait 0", nullptr},
    {"wait 3600", nullptr},
    {"wait -1", "Usage: wait SECONDS (0 to 3600)"},
    {"wait -0.000001", "Usage: wait SECONDS (0 to 3600)"},
    {"wait 3600.000001", "Usage: wait SECONDS (0 to 3600)"},
    {"wait 1s", "Usage: wait SECONDS (0 to 3600)"},
    {"tick 0", nullptr},
    {"tick 100000", nullptr},
    {"tick -1", "Usage: tick [COUNT]"},
    {"tick 100001", "Usage: tick [COUNT]"},
    {"tick 1.5", "Usage: tick [COUNT]"},
    {"frame 0", nullptr},
    {"frame -1", "Usage: frame [COUNT]"},
    {"frame 100001", "Usage: frame [COUNT]"},
    {"start -1", nullptr},
    {"start 64", nullptr},
    {"start -2", "Not a team size: \"-2\""},
    {"start 65", "Not a team size: \"65\""},
    {"pointer -1000000 1000000", nullptr},
    {"pointer -1000001 0", "Usage: pointer X Y"},
    {"pointer 0 1000001", "Usage: pointer X Y"},
    {"wheel -1000000", nullptr},
    {"wheel 1000001", "Usage: wheel STEPS"},
    {"goal green", "Not a team: \"green\""},
    {"join Newcomer green", "Not a team: \"green\""},
    {"gui window", "Usage: gui [panel]"},
    {"mouse sideways", "Usage: mouse down|up [BUTTON]"},
    // Refusals that name what they refuse.
    {"leave Nobody", "No player \"Nobody\""},
    {"join Blue1 orange", "\"Blue1\" cannot join: the name is taken"},
    {"unload Nothing", "No module \"Nothing\""},
};

INSTANTIATE_TEST_SUITE_P(Cases, LineBounds, ::testing::ValuesIn(kBounds));

struct CommentCase {
    const char* line;
    bool comment;  // else a console line the console does not know
};

void PrintTo(const CommentCase& c, std::ostream* out) { *out << c.line; }

class Comments : public ScriptLines, public ::testing::WithParamInterface<CommentCase> {};

// A line whose first byte after its blanks is # is a comment: it runs and
// leaves nothing, whatever follows (a verb included). Any other line is run
// by its first word: # inside it makes no comment.
TEST_P(Comments, ALineStartingWithAHashIsOne)
{
    const bool ran = runner->RunLine(GetParam().line);
    if (GetParam().comment) {
        EXPECT_TRUE(ran);
        EXPECT_EQ(Transcript(), std::vector<std::string>{});
        EXPECT_EQ(runner->Input().Gui(), nullptr) << "a comment with a GUI line in it is no GUI line";
        EXPECT_FALSE(host::ScriptRunner::NeedsGui(GetParam().line));
    } else {
        EXPECT_FALSE(ran);
        const std::string word = host::SplitWords(GetParam().line).front();
        EXPECT_EQ(Transcript(), (std::vector<std::string>{
                                    host::FormatEntry({host::RecordKind::ConsoleInput, "", host::Trim(GetParam().line), ""}),
                                    host::FormatEntry({host::RecordKind::ConsoleOutput, "", "Unknown command: \"" + word + "\"", ""})}));
    }
}

const CommentCase kComments[] = {
    {"#", true},
    {"# a comment", true},
    {"#frame 3", true},
    {"  \t# after blanks", true},
    {"# goal blue", true},
    {"x# not one", false},
    {"x #not one", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, Comments, ::testing::ValuesIn(kComments));

struct TypeCase {
    const char* name;
    std::string typed;  // after "type "
    std::string value;  // what the console line then stores, after "skipKeybind "
};

void PrintTo(const TypeCase& c, std::ostream* out) { *out << c.name; }

class TypedText : public ScriptLines, public ::testing::WithParamInterface<TypeCase> {};

// One quoted word is typed without its quotes, so that its blanks stay;
// anything else is typed as the line has it, quotes and inner blanks too.
TEST_P(TypedText, OneQuotedWordLosesItsQuotesAnythingElseIsTypedAsItStands)
{
    Play({"gui panel", "frame 2"});
    const ImVec2 field = host::SandboxPanel::ConsoleLineCentre(*runner->Input().Gui());
    Play({host::PositionLine("click", field.x, field.y), "frame 3", "type \"skipKeybind \"", "type " + GetParam().typed,
          "frame", "press Enter", "frame 2"});
    EXPECT_EQ(Value("skipKeybind"), GetParam().value);
}

const TypeCase kTyped[] = {
    {"OneQuotedWord", "\"ab  cd\"", "ab  cd"},
    {"AQuotedWordThenAnother", "\"ab\" cd", "\"ab\" cd"},
    {"AWordThenAQuotedOne", "ab \"cd\"", "ab \"cd\""},
    {"InnerBlanksKept", "ab   cd", "ab   cd"},
    {"AQuotedEscape", "\"a\\\\b\"", "a\\b"},
};

INSTANTIATE_TEST_SUITE_P(Cases, TypedText, ::testing::ValuesIn(kTyped),
                         [](const auto& info) { return std::string(info.param.name); });

// A module's path is the rest of its line, as typed: blanks inside it are
// part of it.
TEST_F(ScriptLines, ALoadLineTakesAPathWithBlanksWhole)
{
    for (const char* folder : {"with blank", "two  blanks"}) {
        const std::filesystem::path module = testsupport::TestModulePath("good");
        const std::filesystem::path copy = sandbox->folder / folder / module.filename();
        std::filesystem::create_directories(copy.parent_path());
        std::filesystem::copy_file(module, copy, std::filesystem::copy_options::overwrite_existing);
        std::string error;
        EXPECT_TRUE(runner->RunLine("load " + std::string(folder) + "/" + module.filename().u8string(), &error))
            << folder << ": " << error;
        Play({"unload TestModule"});
    }
}

}  // namespace
