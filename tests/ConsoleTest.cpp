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
    EXPECT_EQ(host->console.BindOf("G"), "togglequellor");
    Play({"unbind G"});
    EXPECT_EQ(host->console.BindOf("G"), "");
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
        std::string message;
    };
    const BadLine badLines[] = {
        {"nosuchcommand 1", "Unknown command: nosuchcommand"},
        {"bind", "Usage: bind KEY COMMAND"},
        {"bind G", "Usage: bind KEY COMMAND"},
        {"bind NotAKey togglequellor", "Unknown key: NotAKey"},
        {"bind G;togglequellor", "Usage: bind KEY COMMAND"},
        {"unbind", "Usage: unbind KEY"},
        {"unbind G", "G is not bound"},
        {"openmenu nosuchmenu", "Unknown menu: nosuchmenu"},
        {"closemenu", "Usage: closemenu NAME"},
    };
    for (const BadLine& bad : badLines) {
        Play({bad.line});
        ASSERT_FALSE(host->console.Log().empty()) << bad.line;
        EXPECT_EQ(host->console.Log().back(), bad.message) << bad.line;
    }
    EXPECT_TRUE(host->console.Binds().empty());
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

TEST_F(QuellorHostTest, AVariableAloneShowsItsValue)
{
    Play({"skipKeybind"});
    EXPECT_EQ(host->console.Log().back(), "skipKeybind = \"0\"");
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
        {"-1", true, -1}, {"0.0", false, 0}, {"0.5", true, 0}, {"7 apples", true, 7}, {"1e999", true, 2147483647},
        {"-1e999", true, -2147483647 - 1}, {"nan", false, 0}, {"yes", false, 0},
    };
    CVarWrapper option(module->session, "skipMissingCheckbox");
    for (const auto& value : values) {
        host->console.SetValue("skipMissingCheckbox", value.text);
        EXPECT_EQ(option.getBoolValue(), value.on) << '"' << value.text << '"';
        EXPECT_EQ(option.getIntValue(), value.number) << '"' << value.text << '"';
    }
}

}  // namespace
