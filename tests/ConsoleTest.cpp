// The host console's command language, and bad lines.

#include <gtest/gtest.h>

#include "HostFixture.h"
#include "pluginsdk/CVarWrapper.h"

namespace {

using testsupport::QuellorHostTest;

TEST_F(QuellorHostTest, LinesSplitAtSemicolonsWithBlanksTrimmed)
{
    Play({"  skipMissingCheckbox 1 ;skipEnableCheckbox   1  ;; bind G togglequellor  "});
    EXPECT_EQ(Value("skipMissingCheckbox"), "1");
    EXPECT_EQ(Value("skipEnableCheckbox"), "1");
    EXPECT_EQ(host->console().BindOf("G"), "togglequellor");
    Play({"unbind G"});
    EXPECT_EQ(host->console().BindOf("G"), "");
}

TEST_F(QuellorHostTest, QuotedValuesKeepTheirSemicolons)
{
    Play({"skipKeybind \"G; unbind F1\""});
    EXPECT_EQ(Value("skipKeybind"), "G; unbind F1");
}

TEST_F(QuellorHostTest, BadLinesAreReportedAndChangeNothing)
{
    struct BadLine {
        std::string line;
        std::string names;  // what the answer names: the unknown word, or the command used wrongly
    };
    // Each gets one answer from the console, and changes nothing.
    const BadLine badLines[] = {
        {"nosuchcommand 1", "nosuchcommand"}, {"bind", "bind"}, {"bind G", "bind"},
        {"bind NotAKey togglequellor", "NotAKey"}, {"bind G;togglequellor", "bind"}, {"unbind", "unbind"},
        {"unbind G", "G"}, {"openmenu nosuchmenu", "nosuchmenu"}, {"closemenu", "closemenu"},
    };
    for (const BadLine& bad : badLines) {
        const std::size_t before = host->console().Log().size();
        PlayRefused({bad.line});
        EXPECT_EQ(host->console().Log().size(), before + 1) << bad.line;
        EXPECT_NE(host->console().Log().back().find(bad.names), std::string::npos) << bad.line;
    }
    EXPECT_TRUE(host->console().Binds().empty());
    EXPECT_EQ(Value("skipKeybind"), "0");
}

TEST_F(QuellorHostTest, BadScriptLinesAreReportedAndTheRunGoesOn)
{
    const char* const badLines[] = {"goal", "goal purple", "start many", "start 1000", "join X", "join X green",
                                    "leave Nobody", "key NoSuchKey", "tick -1", "unload Nothing", "load /no/such.so"};
    for (const char* line : badLines) {
        std::string error;
        EXPECT_FALSE(runner->RunLine(line, &error)) << line;
        EXPECT_FALSE(error.empty()) << line;
    }
    Play({"goal blue"});
    EXPECT_EQ(GameCommands(), std::vector<std::string>{"ReadyUp"});
}

// Quotes group words and are not part of them, in a typed line as in a bind.
TEST_F(QuellorHostTest, QuotedTextIsOneWordWithoutItsQuotes)
{
    const struct {
        const char* line;
        const char* variable;  // or the key of a bind
        std::string expected;
    } cases[] = {
        {R"(bind T "togglequellor")", "T", "togglequellor"},
        {R"(bind U "togglequellor; skipMissingCheckbox 1")", "U", "togglequellor; skipMissingCheckbox 1"},
        {R"(bind V say "a b")", "V", R"(say "a b")"},
        {R"(skipKeybind "say \"hi\"")", "skipKeybind", R"(say "hi")"},
        {R"(skipKeybind "a\\b")", "skipKeybind", R"(a\b)"},
        {R"(skipKeybind C:\dir)", "skipKeybind", R"(C:\dir)"},
        {R"(skipKeybind "")", "skipKeybind", ""},
        {R"(skipKeybind   two  words )", "skipKeybind", "two  words"},
    };
    for (const auto& c : cases) {
        Play({c.line});
        const std::string actual =
            host->console().HasVariable(c.variable) ? Value(c.variable) : host->console().BindOf(c.variable);
        EXPECT_EQ(actual, c.expected) << c.line;
    }
}

TEST_F(QuellorHostTest, AKeyBoundWithQuotesRunsItsCommands)
{
    Play({R"(bind T "togglequellor")", R"(bind U "togglequellor; skipMissingCheckbox 1")", "key T"});
    EXPECT_EQ(ToastTexts(), std::vector<std::string>{"Auto Skipping is now disabled!"});
    Play({"key U"});
    EXPECT_EQ(ToastTexts().back(), "Auto Skipping is now enabled!");
    EXPECT_EQ(Value("skipMissingCheckbox"), "1");
}

TEST_F(QuellorHostTest, BadQuotingIsRefusedAndChangesNothing)
{
    for (const char* line : {R"(skipKeybind "open)", R"(skipKeybind "\q")", R"(bind G "togglequellor)",
                             R"(skipKeybind "ends in a backslash\")"}) {
        const std::size_t before = host->console().Log().size();
        PlayRefused({line});
        EXPECT_EQ(host->console().Log().size(), before + 1) << line << ": one answer";
    }
    EXPECT_EQ(Value("skipKeybind"), "0");
    EXPECT_TRUE(host->console().Binds().empty());
}

// A line of a megabyte is answered by its start and its length, not
// echoed whole.
TEST_F(QuellorHostTest, AHugeBadLineIsShownByItsStartAndLength)
{
    const std::string huge(1000000, 'x');
    for (const std::string& line : {"skipKeybind \"" + huge, huge}) {
        const std::size_t before = host->console().Log().size();
        PlayRefused({line});
        ASSERT_EQ(host->console().Log().size(), before + 1);
        const std::string& answer = host->console().Log().back();
        EXPECT_LT(answer.size(), 200u) << answer.substr(0, 200);
        EXPECT_NE(answer.find("(" + std::to_string(line.size()) + " bytes)"), std::string::npos) << answer.substr(0, 200);
    }
    EXPECT_EQ(Value("skipKeybind"), "0");
}

TEST_F(QuellorHostTest, AValueThatIsNotANumberIsKeptAndTheAnswerSaysHowItReads)
{
    for (const char* text : {"true", "on", "1abc"}) {
        Play({std::string("skipMissingCheckbox ") + text});
        EXPECT_EQ(Value("skipMissingCheckbox"), text);
        const std::string answer = host->console().Log().back();
        EXPECT_NE(answer.find(text), std::string::npos) << answer;
        EXPECT_NE(answer.find(std::string(text) == "1abc" ? "number 1" : "number 0"), std::string::npos) << answer;
    }
    const std::size_t before = host->console().Log().size();
    Play({"skipMissingCheckbox 1", "skipMissingCheckbox 0.5"});
    EXPECT_EQ(host->console().Log().size(), before) << "a number needs no word";
}

TEST_F(QuellorHostTest, AValuePastTheLimitIsRefusedAndTheOldOneKept)
{
    Play({"skipKeybind G"});
    PlayRefused({"skipKeybind " + std::string(host::kMaxValueLength + 1, 'x')});
    EXPECT_EQ(Value("skipKeybind"), "G");
    PlayRefused({"bind G " + std::string(host::kMaxValueLength + 1, 'y')});
    EXPECT_EQ(host->console().BindOf("G"), "");
    Play({"bind H togglequellor"});
    PlayRefused({"bind H " + std::string(host::kMaxValueLength + 1, 'y')});
    EXPECT_EQ(host->console().BindOf("H"), "togglequellor");
    const std::string refusal = host->console().Log().back();
    EXPECT_NE(refusal.find("\"togglequellor\""), std::string::npos) << "the refusal names the command that stays";
    CVarWrapper(module->session, "skipKeybind").setValue(std::string(5000, 'z'));
    EXPECT_EQ(Value("skipKeybind"), "G") << "a module's value is held to the same limit";
}

struct ChangeCase {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::string> changes;  // "OLD -> NEW", as each change callback call saw it
};

void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

// A module's change callback on "skipKeybind" that notes each call.
class ChangeCallback : public QuellorHostTest, public ::testing::WithParamInterface<ChangeCase> {
protected:
    void SetUp() override
    {
        QuellorHostTest::SetUp();
        CVarWrapper(module->session, "skipKeybind")
            .addOnValueChanged([this](std::string oldValue, CVarWrapper variable) {
                changes.push_back(oldValue + " -> " + variable.getStringValue());
            });
    }
    std::vector<std::string> changes;
};

// The callback is given the value the variable had before the change, and
// reads the new one; a refused value changes nothing and calls nothing.
TEST_P(ChangeCallback, IsGivenTheValueBeforeTheChange)
{
    for (const std::string& line : GetParam().lines) runner->RunLine(line);  // a refused one among them
    EXPECT_EQ(changes, GetParam().changes);
}

const ChangeCase kChanges[] = {
    {"TypedOneByOne", {"skipKeybind G", "skipKeybind H"}, {"0 -> G", "G -> H"}},
    {"SeveralInOneLine", {"skipKeybind G; skipKeybind H"}, {"0 -> G", "G -> H"}},
    {"ByABoundKey", {"bind K \"skipKeybind G\"", "key K", "key K"}, {"0 -> G", "G -> G"}},
    {"ToTheEmptyValue", {"skipKeybind G", "skipKeybind \"\""}, {"0 -> G", "G -> "}},
    {"ARefusedValue", {"skipKeybind G", "skipKeybind " + std::string(host::kMaxValueLength + 1, 'x')}, {"0 -> G"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ChangeCallback, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuellorHostTest, AVariableAloneShowsItsValue)
{
    Play({"skipKeybind"});
    EXPECT_NE(host->console().Log().back().find("\"0\""), std::string::npos) << "the answer shows the value";
}

}  // namespace

namespace {

TEST_F(QuellorHostTest, VariableTextReadsAsANumberByItsLeadingNumber)
{
    const struct {
        const char* text;
        bool on;
        int number;
    } values[] = {
        {"1", true, 1}, {"0", false, 0}, {"", false, 0}, {"abc", false, 0}, {" 1", true, 1}, {"+2", true, 2},
        {"-1", true, -1}, {"0.0", false, 0}, {"0.5", true, 0}, {"7 apples", true, 7}, {"1e999", true, 2147483647}, {"1e-999", false, 0}, {"-1e-999", false, 0},
        {"-1e999", true, -2147483647 - 1}, {"nan", false, 0}, {"yes", false, 0},
    };
    CVarWrapper option(module->session, "skipMissingCheckbox");
    for (const auto& value : values) {
        Play({"skipMissingCheckbox " + host::QuoteText(value.text)});
        EXPECT_EQ(option.getBoolValue(), value.on) << '"' << value.text << '"';
        EXPECT_EQ(option.getIntValue(), value.number) << '"' << value.text << '"';
    }
}

}  // namespace

namespace {

TEST_F(QuellorHostTest, AMatchThatIsOverTakesNoGoalsUntilTheNextStarts)
{
    Play({"goal blue", "end"});
    std::string error;
    EXPECT_FALSE(runner->RunLine("goal orange", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(runner->RunLine("end")) << "it does not end twice";
    EXPECT_EQ(host->match().Score(1), 0);
    EXPECT_EQ(host->hooks().Count(host::kMatchEndedEvent), 0);

    Play({"start 3", "goal orange"});
    EXPECT_EQ(host->match().Score(1), 1);
    EXPECT_EQ(host->match().Score(0), 0) << "a new match starts at nil";
}

TEST_F(QuellorHostTest, AMatchWithoutTeamsDoesNotClaimZeroAgainstZero)
{
    ClearRecord();
    Play({"start 0"});
    const auto lines = Texts(host::RecordKind::Match);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].find("0 against 0"), std::string::npos) << lines[0];
}

}  // namespace

namespace {

struct VerbArityCase {
    const char* line;
    std::vector<std::string> answers;  // the console's answers, in order; none for a line that ran silently
    bool runs;
};

void PrintTo(const VerbArityCase& c, std::ostream* out) { *out << c.line; }

// G bound to "togglequellor" beforehand; the settings window closed.
class ConsoleVerbArity : public QuellorHostTest, public ::testing::WithParamInterface<VerbArityCase> {};

// Each of the console's own verbs, at its word counts and one past them,
// and a variable with and without a value: the line runs, or is refused
// with its usage. The transcript holds the line, its answers and what it
// did, and nothing else.
TEST_P(ConsoleVerbArity, TakesItsWordCountsAndRefusesTheRest)
{
    Play({"bind G togglequellor"});
    ClearRecord();
    const std::string line = GetParam().line;
    EXPECT_EQ(runner->RunLine(line), GetParam().runs) << line;
    std::vector<std::string> expected = {host::FormatEntry({host::RecordKind::ConsoleInput, "", line, ""})};
    for (const std::string& answer : GetParam().answers)
        expected.push_back(host::FormatEntry({host::RecordKind::ConsoleOutput, "", answer, ""}));
    std::vector<std::string> transcript = Transcript();
    // What a verb that ran changed follows its answers (a menu opened, a
    // value changed, its callbacks): only the line and the answers are
    // compared here, and nothing else may come before them.
    if (GetParam().runs) transcript.resize(std::min(transcript.size(), expected.size()));
    EXPECT_EQ(transcript, expected) << line;
    if (!GetParam().runs) {
        EXPECT_EQ(host->console().BindOf("G"), "togglequellor") << "a refused line changes nothing";
        EXPECT_EQ(host->console().BindOf("H"), "");
        EXPECT_FALSE(host->SettingsMenuOpen());
    }
}

const VerbArityCase kVerbArities[] = {
    {"bind", {"Usage: bind KEY COMMAND"}, false},
    {"bind H", {"Usage: bind KEY COMMAND"}, false},
    {"bind H togglequellor", {"H bound to togglequellor"}, true},
    {"bind H togglequellor now", {"H bound to togglequellor now"}, true},
    {"unbind", {"Usage: unbind KEY"}, false},
    {"unbind G", {"G unbound"}, true},
    {"unbind G H", {"Usage: unbind KEY"}, false},
    {"unbind H", {"\"H\" is not bound"}, false},
    {"openmenu", {"Usage: openmenu NAME"}, false},
    {"openmenu settings", {}, true},
    {"openmenu settings now", {"Usage: openmenu NAME"}, false},
    {"closemenu", {"Usage: closemenu NAME"}, false},
    {"closemenu settings", {}, true},
    {"closemenu settings now", {"Usage: closemenu NAME"}, false},
    {"skipKeybind", {"skipKeybind = \"0\""}, true},
    {"skipKeybind F5", {}, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, ConsoleVerbArity, ::testing::ValuesIn(kVerbArities));

struct LinePartsCase {
    const char* line;
    bool runs;                 // every command of it ran
    const char* keybind;       // skipKeybind afterwards
    const char* enableCheckbox;  // skipEnableCheckbox afterwards
};

void PrintTo(const LinePartsCase& c, std::ostream* out) { *out << c.line; }

class ConsoleLineParts : public QuellorHostTest, public ::testing::WithParamInterface<LinePartsCase> {};

// A refused command does not stop the rest of its line: every command of
// the line runs in turn, and the line is refused if any of them was.
TEST_P(ConsoleLineParts, EveryCommandRunsWhateverTheOthersDo)
{
    EXPECT_EQ(runner->RunLine(GetParam().line), GetParam().runs);
    EXPECT_EQ(Value("skipKeybind"), GetParam().keybind);
    EXPECT_EQ(Value("skipEnableCheckbox"), GetParam().enableCheckbox);
}

const LinePartsCase kLineParts[] = {
    {"skipKeybind F5; skipEnableCheckbox 1", true, "F5", "1"},
    {"nosuchcommand; skipKeybind F5", false, "F5", "0"},
    {"skipKeybind F5; nosuchcommand; skipEnableCheckbox 1", false, "F5", "1"},
    {"unbind Q; skipKeybind F5", false, "F5", "0"},
    // A quote left open holds the rest of the line: one command, refused.
    {"skipKeybind \"open; skipEnableCheckbox 1", false, "0", "0"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ConsoleLineParts, ::testing::ValuesIn(kLineParts));

struct ExcerptCase {
    std::size_t length;  // of the unknown command's name
    bool whole;
};

class UnknownNameExcerpt : public QuellorHostTest, public ::testing::WithParamInterface<ExcerptCase> {};

// An answer names what it refuses whole up to 40 bytes; a longer name by
// its first 40 bytes and its length.
TEST_P(UnknownNameExcerpt, WholeUpTo40BytesThenItsStartAndLength)
{
    const std::string name(GetParam().length, 'q');
    PlayRefused({name});
    const std::string shown = GetParam().whole ? "\"" + name + "\""
                                               : "\"" + name.substr(0, 40) + "\"... (" +
                                                     std::to_string(GetParam().length) + " bytes)";
    EXPECT_EQ(host->console().Log().back(), "Unknown command: " + shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnknownNameExcerpt,
                         ::testing::Values(ExcerptCase{39, true}, ExcerptCase{40, true}, ExcerptCase{41, false}),
                         [](const auto& info) { return "Bytes" + std::to_string(info.param.length); });

class ConsoleBlanks : public QuellorHostTest, public ::testing::WithParamInterface<char> {};

// Every blank byte parts words, in the console and in script lines: space,
// tab, line feed, vertical tab, form feed, carriage return.
TEST_P(ConsoleBlanks, EachBlankPartsWords)
{
    const std::string blank(1, GetParam());
    Play({"skipKeybind" + blank + "F5"});
    EXPECT_EQ(Value("skipKeybind"), "F5");
    Play({"start" + blank + "2"});
    EXPECT_EQ(host->match().MaxTeamSize(), 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConsoleBlanks, ::testing::Values(' ', '\t', '\n', '\v', '\f', '\r'));

// A control byte that is no blank is part of its word.
TEST_F(QuellorHostTest, AControlByteThatIsNoBlankIsPartOfItsWord)
{
    for (const char* line : {"skipKeybind\x01" "F5", "skipKeybind\x1b" "F5"}) PlayRefused({line});
    EXPECT_EQ(Value("skipKeybind"), "0");
}

}  // namespace
