// Settings that outlive a restart of the host, and stored files that are damaged.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "HostFixture.h"

namespace {

using testsupport::GameFolder;
using testsupport::ReadFile;
using testsupport::WriteFile;

// One run of the host in a game folder that outlives it.
struct Session {
    explicit Session(const GameFolder& folder, std::shared_ptr<host::FileSystem> fileSystem = nullptr,
                     std::vector<std::string> extraKeyNames = {})
        : sandbox(testsupport::SandboxBuilder()
                      .InFolder(folder)
                      .WithOptions([&](host::HostOptions& options) {
                          if (fileSystem) options.testing.fileSystem = fileSystem;
                          options.testing.extraKeyNames = extraKeyNames;
                      })
                      .Build()),
          host(*sandbox->host)
    {
        EXPECT_NE(sandbox->module, nullptr) << sandbox->loadError;
    }
    void Play(const std::vector<std::string>& lines)
    {
        std::string error;
        ASSERT_TRUE(sandbox->Play(lines, &error)) << error;
    }
    // Lines the console must refuse.
    void Refused(const std::vector<std::string>& lines)
    {
        for (const std::string& line : lines) EXPECT_FALSE(sandbox->runner->RunLine(line)) << line;
    }
    std::unique_ptr<testsupport::Sandbox> sandbox;
    host::Host& host;
};

TEST(SettingsPersistence, OptionsAndBindsOutliveARestart)
{
    GameFolder folder;
    {
        Session first(folder);
        first.Play({"skipEnableCheckbox 1", "skipMissingCheckbox 1", "bind G togglequellor", "togglequellor"});
    }
    Session second(folder);
    EXPECT_EQ(second.host.console().Value("skipEnableCheckbox"), "1");
    EXPECT_EQ(second.host.console().Value("skipMissingCheckbox"), "1");
    EXPECT_EQ(second.host.console().BindOf("G"), "togglequellor");
    // The restored option ran its change handler: the match-end hook is back.
    EXPECT_EQ(second.host.hooks().Count(host::kMatchEndedEvent), 1);

    // Skipping itself is not stored: a fresh instance skips.
    second.host.ForgetRecord();
    second.Play({"goal blue"});
    EXPECT_EQ(second.host.record().Subjects(host::RecordKind::GameCommand), std::vector<std::string>{"ReadyUp"});

    second.Play({"key G", "end"});
    std::vector<std::string> toasts;
    for (const auto& toast : second.host.record().Toasts()) toasts.push_back(toast.text);
    EXPECT_EQ(toasts, (std::vector<std::string>{"Auto Skipping is now disabled!", "Auto Skipping is re-enabled!"}));
}

// Each save writes what the console holds now, whatever changed since the
// last one: binds added, rebound and removed, values changed and changed back.
TEST(SettingsPersistence, EverySaveHoldsTheCurrentValuesAndBinds)
{
    GameFolder folder;
    Session session(folder);
    session.Play({"bind G togglequellor", "bind H togglequellor", "bind J togglequellor", "skipMissingCheckbox 1"});
    session.Play({"unbind H", "bind J \"skipMissingCheckbox 0\"", "bind K togglequellor", "skipMissingCheckbox 0",
                  "skipEnableCheckbox 1"});
    session.Play({"unbind G"});
    const std::string text = ReadFile(folder.ConfigFile());
    std::istringstream lines(text);
    std::vector<std::string> binds;
    std::vector<std::string> values;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("bind ", 0) == 0) binds.push_back(line);
        else if (line.rfind("skip", 0) == 0) values.push_back(line);
    }
    EXPECT_EQ(binds, (std::vector<std::string>{"bind J \"skipMissingCheckbox 0\"", "bind K \"togglequellor\""}));
    EXPECT_NE(std::find(values.begin(), values.end(), "skipMissingCheckbox \"0\""), values.end()) << text;
    EXPECT_NE(std::find(values.begin(), values.end(), "skipEnableCheckbox \"1\""), values.end()) << text;

    // What a restart reads back is the same.
    Session second(folder);
    EXPECT_EQ(second.host.console().BindOf("J"), "skipMissingCheckbox 0");
    EXPECT_EQ(second.host.console().BindOf("G"), "");
    EXPECT_EQ(second.host.console().BindOf("H"), "");
    EXPECT_EQ(second.host.console().Value("skipMissingCheckbox"), "0");
}

TEST(SettingsPersistence, EntriesOfModulesNotLoadedAreKept)
{
    GameFolder folder;
    WriteFile(folder.ConfigFile(), "otherPluginSetting \"keep me\"\nbind F5 \"someothercommand\"\n");
    {
        Session session(folder);
        session.Play({"skipMissingCheckbox 1"});
    }
    const std::string stored = ReadFile(folder.ConfigFile());
    EXPECT_NE(stored.find("otherPluginSetting \"keep me\""), std::string::npos) << stored;
    EXPECT_NE(stored.find("bind F5 \"someothercommand\""), std::string::npos) << stored;
    EXPECT_NE(stored.find("skipMissingCheckbox \"1\""), std::string::npos) << stored;
}

TEST(SettingsPersistence, AnyValueComesBackUnchanged)
{
    const std::string values[] = {"G; unbind \"F1\" \\ end", std::string("0\x08\x01\t\x7f\n\xff", 8), "\\x41", ""};
    for (const std::string& value : values) {
        GameFolder folder;
        {
            Session session(folder);
            session.Play({"skipKeybind " + host::QuoteText(value)});
        }
        Session again(folder);
        EXPECT_EQ(again.host.console().Value("skipKeybind"), value);
        EXPECT_TRUE(again.host.settings().SetAside().empty()) << "the file reads back clean";
    }
}

// Every byte value, at the longest value the host keeps, and the longest
// line the file holds (the longest key bound to a command of the longest
// length, every byte of it escaped): the host reads back all it writes,
// and does so still once the file's line ends have become CR LF, as an
// editor on Windows may leave them.
TEST(SettingsPersistence, ValuesAndBindsAtTheLimitComeBackWithEveryByte)
{
    std::string value;
    for (std::size_t i = 0; i < host::kMaxValueLength; ++i) value += static_cast<char>(i % 256);
    std::string escapedEverywhere(host::kMaxValueLength, '\x01');
    const std::string longestKey(host::kMaxNameLength, 'K');
    // "bind ", the key, a blank, the quotes, and four bytes (\xHH) a byte.
    const std::size_t longestLine = 5 + host::kMaxNameLength + 1 + 2 + 4 * host::kMaxValueLength;
    for (const std::string& text : {value, escapedEverywhere}) {
        for (const bool crlf : {false, true}) {
            SCOPED_TRACE(crlf ? "CR LF" : "LF");
            GameFolder folder;
            {
                Session session(folder, nullptr, {longestKey});
                session.Play({"skipKeybind " + host::QuoteText(text), "bind G " + host::QuoteText(text),
                              "bind " + longestKey + " " + host::QuoteText(text)});
            }
            std::string stored = ReadFile(folder.ConfigFile());
            std::size_t longest = 0;
            for (std::size_t start = 0, end; (end = stored.find('\n', start)) != std::string::npos; start = end + 1)
                longest = std::max(longest, end - start);
            if (text == escapedEverywhere) {
                EXPECT_EQ(longest, longestLine);
            }
            if (crlf) {
                for (std::size_t at = 0; (at = stored.find('\n', at)) != std::string::npos; at += 2) stored.insert(at, "\r");
                WriteFile(folder.ConfigFile(), stored);
            }
            Session again(folder, nullptr, {longestKey});
            EXPECT_EQ(again.host.console().Value("skipKeybind"), text);
            EXPECT_EQ(again.host.console().BindOf("G"), text);
            EXPECT_EQ(again.host.console().BindOf(longestKey), text);
            EXPECT_EQ(again.host.console().Binds().size(), 2u);
            EXPECT_TRUE(again.host.settings().SetAside().empty()) << "the file reads back clean";
        }
    }
}

// Typed and stored lines are read by one parser: what a typed line sets is
// what comes back after a restart.
TEST(SettingsPersistence, TypedLinesAndTheStoredFileAgree)
{
    const char* const lines[] = {R"(bind T "togglequellor; skipMissingCheckbox 1")", R"(bind V say "a b")",
                                 R"(skipKeybind "say \"hi\" \\ ; done")"};
    GameFolder folder;
    std::string keybind;
    std::string bindT;
    std::string bindV;
    {
        Session session(folder);
        session.Play({lines[0], lines[1], lines[2]});
        keybind = session.host.console().Value("skipKeybind");
        bindT = session.host.console().BindOf("T");
        bindV = session.host.console().BindOf("V");
    }
    EXPECT_EQ(keybind, R"(say "hi" \ ; done)");
    Session again(folder);
    EXPECT_EQ(again.host.console().Value("skipKeybind"), keybind);
    EXPECT_EQ(again.host.console().BindOf("T"), bindT);
    EXPECT_EQ(again.host.console().BindOf("V"), bindV);
    again.Play({"key T"});
    EXPECT_EQ(again.host.console().Value("skipMissingCheckbox"), "1");
}

TEST(SettingsPersistence, AValuePastTheLimitIsNeverStored)
{
    GameFolder folder;
    {
        Session session(folder);
        session.Play({"skipKeybind G"});
        session.Refused({"skipKeybind " + std::string(5000, 'x')});
    }
    EXPECT_EQ(ReadFile(folder.ConfigFile()).find("xxxx"), std::string::npos);
    Session again(folder);
    EXPECT_EQ(again.host.console().Value("skipKeybind"), "G");
    EXPECT_TRUE(again.host.settings().SetAside().empty());
}

TEST(SettingsPersistence, RestoredBindsAreReported)
{
    GameFolder folder;
    WriteFile(folder.ConfigFile(), "bind G \"togglequellor\"\n");
    Session session(folder);
    const auto reports = session.host.record().Texts(host::RecordKind::Settings);
    EXPECT_TRUE(std::any_of(reports.begin(), reports.end(), [](const std::string& text) {
        return text.find("bind G") != std::string::npos;
    })) << "a restored bind leaves a line, as a restored value does";
}

struct DamagedFile {
    const char* name;
    std::string contents;
};

void PrintTo(const DamagedFile& file, std::ostream* out) { *out << file.name; }

const DamagedFile kDamagedFiles[] = {
    {"Truncated", "skipMissingCheckbox \"1\"\nskipEnableCheckbox \"1"},
    {"BinaryGarbage", std::string("skipMissingCheckbox \"1\"\n\x01\xff\xfe\x00garbage\x7f\n", 37) +
                          "skipEnableCheckbox \"1\"\n"},
    {"OverLongLine", "skipMissingCheckbox \"1\"\nskipEnableCheckbox \"1\"\nsomething \"" + std::string(10000, 'x') +
                         "\"\n"},
    {"UnquotedValue", "skipMissingCheckbox \"1\"\nskipEnableCheckbox \"1\"\nskipKeybind G\n"},
    {"BadBind", "skipMissingCheckbox \"1\"\nskipEnableCheckbox \"1\"\nbind \"G\" togglequellor\nbind G\n"},
    // The console refuses a blank bind, so no save writes one: an empty
    // command, and one of blanks alone, each on its own.
    {"EmptyBind", "skipMissingCheckbox \"1\"\nskipEnableCheckbox \"1\"\nbind G \"\"\n"},
    {"BlankBind", "skipMissingCheckbox \"1\"\nskipEnableCheckbox \"1\"\nbind H \"   \"\n"},
};

class DamagedSettings : public ::testing::TestWithParam<DamagedFile> {};

TEST_P(DamagedSettings, AreReportedSetAsideAndTheRestIsRestored)
{
    GameFolder folder;
    WriteFile(folder.ConfigFile(), GetParam().contents);
    Session session(folder);

    EXPECT_EQ(session.host.console().Value("skipMissingCheckbox"), "1");
    EXPECT_TRUE(session.host.console().Binds().empty()) << "no damaged line becomes a bind";
    ASSERT_FALSE(session.host.settings().SetAside().empty());
    // The report names the file it set aside.
    const std::vector<std::string> reports = session.host.record().Texts(host::RecordKind::Settings);
    const std::string setAsideName = session.host.settings().SetAside().filename().string();
    EXPECT_TRUE(std::any_of(reports.begin(), reports.end(), [&](const std::string& text) {
        return text.find(setAsideName) != std::string::npos;
    }));
    EXPECT_EQ(ReadFile(session.host.settings().SetAside()), GetParam().contents) << "kept as it was";
    // The rewritten file is clean again.
    session.Play({"skipKeybind H"});
    Session restarted(folder);
    EXPECT_TRUE(restarted.host.settings().SetAside().empty());
    EXPECT_EQ(restarted.host.console().Value("skipKeybind"), "H");
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedSettings, ::testing::ValuesIn(kDamagedFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsPersistence, AStoredValueOfTheWrongKindIsRefusedAndSetAside)
{
    GameFolder folder;
    const std::string stored = "skipMissingCheckbox \"1\"\ntestRange \"plenty\"\nskipEnableCheckbox \"yes\"\n";
    WriteFile(folder.ConfigFile(), stored);
    Session session(folder);
    EXPECT_EQ(session.host.hooks().Count(host::kMatchEndedEvent), 0) << "\"yes\" reads as off";
    ASSERT_NE(testsupport::LoadLine(*session.sandbox->runner, testsupport::TestModulePath("good")), nullptr);

    EXPECT_EQ(session.host.console().Value("testRange"), "5") << "a ranged variable takes numbers only";
    EXPECT_EQ(session.host.console().Value("skipMissingCheckbox"), "1");
    // Quellor's options hold any text; text that is not a number reads as off.
    EXPECT_EQ(session.host.console().Value("skipEnableCheckbox"), "yes");
    ASSERT_FALSE(session.host.settings().SetAside().empty());
    EXPECT_EQ(ReadFile(session.host.settings().SetAside()), stored);
    session.Refused({"testRange 11"});
    session.Play({"testRange 7"});
    ASSERT_FALSE(session.host.console().Log().empty());
    EXPECT_NE(session.host.console().Log().front().find("testRange"), std::string::npos) << "the refusal names it";
    EXPECT_EQ(session.host.console().Value("testRange"), "7");
}

// A variable its module registers without saving starts at its default
// whatever the file stores for it: the stored value is not restored into
// it, and is no damage. Its line stays in the file as it was, as the line
// of a variable no module registered does; the variable's own changes are
// not written.
TEST(SettingsPersistence, AStoredValueIsNotRestoredIntoAVariableRegisteredUnsaved)
{
    GameFolder folder;
    WriteFile(folder.ConfigFile(), "testRange \"7\"\ntestUnsaved \"stored\"\n");
    for (int run = 0; run < 2; ++run) {
        Session session(folder);
        session.host.ForgetRecord();
        ASSERT_NE(testsupport::LoadLine(*session.sandbox->runner, testsupport::TestModulePath("good")), nullptr);
        EXPECT_EQ(session.host.record().Subjects(host::RecordKind::VariableChanged), std::vector<std::string>{"testRange"})
            << "run " << run << ": the saved variable alone is restored";
        EXPECT_EQ(session.host.console().Value("testRange"), "7");
        EXPECT_EQ(session.host.console().Value("testUnsaved"), "unsaved default");
        EXPECT_TRUE(session.host.settings().SetAside().empty());
        session.Play({"testUnsaved \"changed in run " + std::to_string(run) + "\""});
        const std::string stored = ReadFile(folder.ConfigFile());
        EXPECT_NE(stored.find("\ntestUnsaved \"stored\"\n"), std::string::npos) << stored;
        EXPECT_EQ(stored.find("changed in run"), std::string::npos) << stored;
    }
}

TEST(SettingsPersistence, AnUnreadableFileIsNeverOverwritten)
{
    GameFolder folder;
    std::filesystem::create_directories(folder.ConfigFile());  // a directory where the file should be
    Session session(folder);
    session.Play({"skipMissingCheckbox 1"});
    EXPECT_FALSE(session.host.settings().SavingEnabled());
    EXPECT_TRUE(std::filesystem::is_directory(folder.ConfigFile()));
}

TEST(SettingsPersistence, ACrashBeforeTheRenameLeavesThePreviousFile)
{
    GameFolder folder;
    {
        Session session(folder);
        session.Play({"skipMissingCheckbox 1"});
    }
    const std::string before = ReadFile(folder.ConfigFile());
    {
        // The host dies before it renames the new file over the old one.
        struct NoRename : host::FileSystem {
            bool Rename(const std::filesystem::path&, const std::filesystem::path&, std::string& error) override
            {
                error = "the host died here";
                return false;
            }
        };
        Session session(folder, std::make_shared<NoRename>());
        session.Play({"skipMissingCheckbox 0", "skipEnableCheckbox 1"});
        EXPECT_EQ(ReadFile(folder.ConfigFile()), before);
    }
    Session after(folder);
    EXPECT_EQ(after.host.console().Value("skipMissingCheckbox"), "1");
}

// A game folder whose name is not ASCII (on Windows, a path only the wide
// system calls can name): the module, the logo and the stored settings are
// all found there.
TEST(SettingsPersistence, AGameFolderBeyondAsciiWorks)
{
    GameFolder folder(true, "-Spielst\u00e4tte-\u30b2\u30fc\u30e0");
    const std::filesystem::path module =
        folder.Path() / "bakkesmod/plugins" / testsupport::QuellorModulePath().filename();
    std::filesystem::create_directories(module.parent_path());
    std::filesystem::copy_file(testsupport::QuellorModulePath(), module);
    const auto start = [&] {
        return testsupport::SandboxBuilder().InFolder(folder).WithModule(module.lexically_relative(folder.Path())).Build();
    };
    {
        const auto first = start();
        ASSERT_NE(first->module, nullptr) << first->loadError;
        EXPECT_EQ(first->module->file.filename(), module.filename());
        ASSERT_TRUE(first->Play({"skipMissingCheckbox 1", "bind G togglequellor"}));
        const auto images = first->host->record().Texts(host::RecordKind::Image);
        EXPECT_TRUE(std::any_of(images.begin(), images.end(), [](const std::string& text) {
            return text.rfind("loaded", 0) == 0;
        })) << "the logo was read";
    }
    EXPECT_TRUE(std::filesystem::exists(folder.ConfigFile()));
    const auto second = start();
    ASSERT_NE(second->module, nullptr) << second->loadError;
    EXPECT_EQ(second->host->console().Value("skipMissingCheckbox"), "1");
    EXPECT_EQ(second->host->console().BindOf("G"), "togglequellor");
}

}  // namespace
