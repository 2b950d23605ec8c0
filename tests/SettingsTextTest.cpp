// The stored settings file as each save leaves it. A save rewrites in its
// kept text only the lines of what changed since the one before; whatever
// changed, and however often, the file it writes is the one a store that
// read the same earlier file and builds its text from scratch writes for the
// same console. (A stored entry whose variable is registered again unsaved
// stays, as the last test shows; the cases here never do that, since a store
// made later would not have seen the entry.)

#include <gtest/gtest.h>

#include <functional>

#include "HostFixture.h"

namespace {

using testsupport::GameFolder;
using testsupport::ReadFile;
using testsupport::WriteFile;

// A file from an earlier run: entries of variables nobody registered yet,
// one of them sorting right after a registered name it begins with, and a
// bind of a key the console gets from it.
const std::string kEarlierFile =
    "// stored before\n"
    "aaKept \"kept from before\"\n"
    "v100x \"kept, sorting after v100\"\n"
    "zzKept \"kept too\"\n"
    "bind KeptKey \"v000 1\"\n";

constexpr int kVariables = 200;

std::string Numbered(const char* prefix, int number)
{
    std::string digits = std::to_string(number);
    return prefix + std::string(3 - digits.size(), '0') + digits;
}

using Step = std::function<void(host::Console&)>;

Step Set(const std::string& name, const std::string& value)
{
    return [=](host::Console& console) { EXPECT_TRUE(console.SetValue(name, value)) << name; };
}
Step Bind(const std::string& key, const std::string& command)
{
    return [=](host::Console& console) { EXPECT_TRUE(console.SetBind(key, command)) << key; };
}
Step Unbind(const std::string& key)
{
    return [=](host::Console& console) { console.Execute("unbind " + key); };
}
Step Register(const std::string& name, const std::string& value, bool saved = true)
{
    return [=](host::Console& console) {
        pluginsdk::CVarSettings settings;
        settings.defaultValue = value;
        settings.saveToConfig = saved;
        console.RegisterVariable(host::kHostOwner, "test", name, settings);
    };
}
// Steps taken together, as one action before one save.
Step Together(std::vector<Step> steps)
{
    return [=](host::Console& console) {
        for (const Step& step : steps) step(console);
    };
}

struct TextCase {
    const char* name;
    std::vector<Step> saves;  // each step, then a save
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class ASaveAfter : public ::testing::TestWithParam<TextCase> {};

TEST_P(ASaveAfter, WritesWhatAStoreBuildingItsTextAnewWrites)
{
    GameFolder folder(false);
    GameFolder fresh(false);
    WriteFile(folder.ConfigFile(), kEarlierFile);
    host::Record record;
    host::ModuleFaults faults(record);
    host::Console console(record, faults);
    host::SettingsStore store(folder.ConfigFile(), record);
    store.Load();
    store.RestoreBinds(console);
    for (int i = 0; i < kVariables; ++i) {
        Register(Numbered("v", i), "value " + std::to_string(i))(console);
        Bind(Numbered("K", i), Numbered("v", i) + " 1")(console);
    }
    Register("quiet", "not saved", false)(console);
    store.Save(console);

    for (std::size_t i = 0; i < GetParam().saves.size(); ++i) {
        GetParam().saves[i](console);
        store.Save(console);
        // From scratch: a new store reading the earlier file, saving once.
        WriteFile(fresh.ConfigFile(), kEarlierFile);
        host::SettingsStore scratch(fresh.ConfigFile(), record);
        scratch.Load();
        scratch.Save(console);
        const std::string expected = ReadFile(fresh.ConfigFile());
        ASSERT_FALSE(expected.empty());
        ASSERT_EQ(ReadFile(folder.ConfigFile()), expected) << "after save " << i + 1;
    }
}

const std::string kEscapes = "a \"quote\", a \\ backslash, a\nbreak, a \x01 byte and ; semicolon";

INSTANTIATE_TEST_SUITE_P(
    Changes, ASaveAfter,
    ::testing::Values(
        TextCase{"ValueGrows", {Set("v050", "a value a good deal longer than the one it had")}},
        TextCase{"ValueShrinks", {Set("v050", "")}},
        TextCase{"ValueKeepsItsLength", {Set("v050", "VALUE 50")}},
        TextCase{"ValueSetToWhatItWas", {Set("v050", "value 50")}},
        TextCase{"ValueWithBytesToEscape", {Set("v050", kEscapes), Set("v050", "plain again")}},
        TextCase{"FirstAndLastValues", {Together({Set("v000", "first changed"), Set("v199", "last changed")})}},
        TextCase{"ValueBesideAKeptOneItPrefixes", {Set("v100", "next to v100x"), Set("v100", "")}},
        TextCase{"ValueGrowsThenEntriesAtTheEdgesOfItsSection",
                 {Set("v000", "a value a good deal longer than the one it had"),
                  Together({Register("zzzz", "the last value"), Bind("AAA", "the first bind")}), Set("v000", ""),
                  Together({Register("zzzzz", "the last value"), Bind("AA", "the first bind")})}},
        TextCase{"ValueChangedAndChangedBack",
                 {Set("v010", "changed"), Set("v010", "changed again"), Set("v010", "value 10")}},
        TextCase{"ManyValuesInOneAction", {Together({Set("v001", "1"), Set("v199", "199"), Set("v001", "one"),
                                                     Set("v120", "a longer one hundred and twenty")})}},
        TextCase{"VariablesRegisteredFirstMiddleAndLast",
                 {Register("a", "sorts first"), Register("v10", "sorts before v100"), Register("zzz", "sorts last")}},
        TextCase{"KeptEntrysVariableRegistered", {Register("v100x", "its own default"), Set("v100x", "then set")}},
        TextCase{"VariableSavedOnlyOnceRegisteredSo",
                 {Set("quiet", "still not saved"), Register("quiet", "saved now"), Set("quiet", "and changed")}},
        TextCase{"BindsAddedFirstMiddleAndLast",
                 {Bind("A", "v000 0"), Together({Bind("K10", "v010 0"), Bind("Zed", "v199 \"quoted\"")})}},
        TextCase{"BindGrowsAndShrinks", {Bind("K050", "v050 1; v051 1; v052 1"), Bind("K050", "x")}},
        TextCase{"BindsRemovedFirstLastAndKept",
                 {Unbind("K000"), Unbind("KeptKey"), Unbind("K199"), Unbind("K050")}},
        TextCase{"KeyCaptureReplacingABoundKey", {Together({Unbind("K020"), Bind("K021", "v020 1")})}},
        TextCase{"EveryBindRemovedThenOneAdded",
                 {[](host::Console& console) {
                      const auto binds = console.Binds();
                      for (const auto& bind : binds) console.Execute("unbind " + bind.first);
                  },
                  Bind("K001", "back")}},
        TextCase{"ValuesAndBindsInOneAction",
                 {Together({Register("m", "new"), Set("v100", kEscapes), Unbind("K100"), Bind("K100x", "v100 2")})}},
        TextCase{"MoreThanAThousandChangesInOneAction",
                 {[](host::Console& console) {
                      for (std::size_t i = 0; i <= 1024; ++i)
                          console.SetValue(Numbered("v", static_cast<int>(i % kVariables)), std::to_string(i));
                  },
                  Set("v000", "and one more")}}),
    [](const auto& info) { return std::string(info.param.name); });

// The file's lines are found by their names, which end at the first blank:
// a key that is no name is never bound, so never stored.
TEST(SettingsText, AKeyThatIsNoNameIsNeverBound)
{
    host::Record record;
    host::ModuleFaults faults(record);
    host::Console console(record, faults);
    const std::string keys[] = {"no name", "", "quote\"d", std::string(host::kMaxNameLength + 1, 'K')};
    for (const std::string& key : keys) {
        EXPECT_FALSE(console.SetBind(key, "togglequellor")) << key;
        EXPECT_NE(console.Log().back().find("Refused bind"), std::string::npos) << key;
    }
    EXPECT_TRUE(console.Binds().empty());
    EXPECT_TRUE(console.SetBind(std::string(host::kMaxNameLength, 'K'), "togglequellor"));
}

// What the file could not hold, or would read back as something else, is
// refused before it is stored: a blank bind, a variable named as the
// console's own commands.
TEST(SettingsText, WhatTheFileCouldNotHoldIsRefused)
{
    host::Record record;
    host::ModuleFaults faults(record);
    host::Console console(record, faults);
    EXPECT_FALSE(console.SetBind("G", ""));
    EXPECT_FALSE(console.SetBind("G", " \t "));
    EXPECT_TRUE(console.Binds().empty());
    for (const char* name : {"bind", "unbind", "openmenu", "closemenu"}) {
        Register(name, "1")(console);
        EXPECT_FALSE(console.HasVariable(name)) << name;
    }
}

// A value stored once stays in the file when its variable is registered
// again without being saved, as the values of variables nobody registered
// do, and reads back.
TEST(SettingsText, AStoredValueStaysWhenItsVariableIsNoLongerSaved)
{
    GameFolder folder(false);
    host::Record record;
    host::ModuleFaults faults(record);
    host::Console console(record, faults);
    host::SettingsStore store(folder.ConfigFile(), record);
    store.Load();
    Register("kept", "stored once")(console);
    store.Save(console);
    Register("kept", "unsaved now", false)(console);
    console.SetValue("kept", "changed unsaved");
    store.Save(console);
    const std::string written = ReadFile(folder.ConfigFile());
    EXPECT_NE(written.find("kept \"stored once\""), std::string::npos) << written;

    host::Console later(record, faults);
    host::SettingsStore reader(folder.ConfigFile(), record);
    reader.Load();
    Register("kept", "default")(later);
    reader.RestoreVariables(later, host::kHostOwner);
    EXPECT_EQ(later.Variables().front().value->text, "stored once");
}

}  // namespace
