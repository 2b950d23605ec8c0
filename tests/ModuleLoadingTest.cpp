// Loading and unloading modules: broken modules are refused and leave the
// host working; an unloaded module's registrations reach nothing.

#include <gtest/gtest.h>

#include <fstream>

#include "HostFixture.h"
#include "ModuleLibrary.h"

namespace {

using testsupport::QuellorHostTest;
using testsupport::WriteFile;
using testsupport::TestModulePath;

// The first bytes of the real module, as a copy broken off in the middle.
std::filesystem::path CutOffModule(const std::filesystem::path& folder, std::size_t bytes)
{
    const std::string whole = testsupport::ReadFile(testsupport::QuellorModulePath());
    EXPECT_GT(whole.size(), bytes);
    return WriteFile(folder / ("cut-" + std::to_string(bytes) + testsupport::QuellorModulePath().extension().string()),
                     whole.substr(0, bytes));
}

struct BadModuleCase {
    const char* name;
    std::function<std::filesystem::path(const std::filesystem::path& folder)> make;
    host::ModuleRefusal refusal;
};

const BadModuleCase kBadModules[] = {
    {"NotAModule", [](const auto& folder) { return WriteFile(folder / "notes.so", "just some text\n"); },
     host::ModuleRefusal::NotLoadable},
    {"EmptyFile", [](const auto& folder) { return WriteFile(folder / "empty.so", ""); }, host::ModuleRefusal::NotLoadable},
    {"MissingFile", [](const auto& folder) { return folder / "nothing-here.so"; }, host::ModuleRefusal::NotLoadable},
    // Cut off inside its loadable segments, and inside its headers.
    {"CutOffAt4096Bytes", [](const auto& folder) { return CutOffModule(folder, 4096); }, host::ModuleRefusal::NotLoadable},
    {"CutOffAt200Bytes", [](const auto& folder) { return CutOffModule(folder, 200); }, host::ModuleRefusal::NotLoadable},
    {"NoRecord", [](const auto&) { return TestModulePath("no_record"); }, host::ModuleRefusal::NoRecord},
    {"RecordTooSmall", [](const auto&) { return TestModulePath("small_record"); }, host::ModuleRefusal::BadRecord},
    {"OtherApiLevel", [](const auto&) { return TestModulePath("api_level_94"); }, host::ModuleRefusal::OtherApiLevel},
    {"NullFactory", [](const auto&) { return TestModulePath("null_factory"); }, host::ModuleRefusal::BadRecord},
    {"FactoryReturnsNull", [](const auto&) { return TestModulePath("factory_returns_null"); }, host::ModuleRefusal::FactoryFailed},
    {"FactoryInstanceEmpty", [](const auto&) { return TestModulePath("empty_instance"); }, host::ModuleRefusal::FactoryFailed},
    {"OnLoadThrows", [](const auto&) { return TestModulePath("onload_throws"); }, host::ModuleRefusal::OnLoadThrew},
};

void PrintTo(const BadModuleCase& c, std::ostream* out) { *out << c.name; }

class BadModule : public ::testing::TestWithParam<BadModuleCase> {};

TEST_P(BadModule, IsRefusedAndTheHostGoesOn)
{
    const auto sandbox = testsupport::SandboxBuilder().WithoutModule().WithoutMatch().Build();
    host::Host& host = *sandbox->host;

    const std::filesystem::path file = GetParam().make(sandbox->folder);
    EXPECT_EQ(testsupport::LoadLine(*sandbox->runner, file), nullptr);
    const std::string error = host.modules().LastRefusalReason();
    EXPECT_EQ(host.modules().LastRefusal(), GetParam().refusal) << error;
    // The system's own text sits inside the host's sentence: its
    // placeholders filled in, and no full stop of its own.
    for (const char* misfit : {"%1", ".)", ".;", "\n"}) EXPECT_EQ(error.find(misfit), std::string::npos) << error;
    EXPECT_FALSE(host::LibraryIsLoaded(file)) << "a refused module is unmapped again";
    EXPECT_TRUE(host.modules().All().empty());
    EXPECT_EQ(host.hooks().Count(host::kMatchEndedEvent), 0) << "nothing of a refused module stays registered";
    EXPECT_FALSE(host.console().HasCommand("testcommand"));
    // The loader reports the refusal, and the line says it was not loaded.
    const auto& entries = host.record().Entries();
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[entries.size() - 2].kind, host::RecordKind::Module);
    EXPECT_EQ(entries[entries.size() - 2].text.rfind("refused ", 0), 0u) << entries[entries.size() - 2].text;
    EXPECT_EQ(entries.back().kind, host::RecordKind::ConsoleOutput);
    EXPECT_EQ(entries.back().text, "Not loaded: " + error);

    // A good module loaded afterwards works.
    ASSERT_NE(testsupport::LoadLine(*sandbox->runner, testsupport::QuellorModulePath()), nullptr)
        << host.modules().LastRefusalReason();
    EXPECT_EQ(host.modules().LastRefusal(), host::ModuleRefusal::None) << "the refusal before is not this load's";
    EXPECT_EQ(host.modules().LastRefusalReason(), "");
    ASSERT_TRUE(sandbox->Play({"start 3", "goal blue"}));
    EXPECT_EQ(host.record().Subjects(host::RecordKind::GameCommand), std::vector<std::string>{"ReadyUp"});
}

INSTANTIATE_TEST_SUITE_P(Cases, BadModule, ::testing::ValuesIn(kBadModules),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuellorHostTest, TheSameModuleIsNotLoadedTwice)
{
    EXPECT_EQ(testsupport::LoadLine(*runner, testsupport::QuellorModulePath()), nullptr);
    EXPECT_EQ(host->modules().LastRefusal(), host::ModuleRefusal::AlreadyLoaded) << host->modules().LastRefusalReason();
    EXPECT_EQ(ReplayHooks(), 1);
}

// A copy of the loaded module under another name is another library to the
// system, but the same plugin: it is refused, and the first one keeps its
// command, its variables and its hook.
TEST_F(QuellorHostTest, ASecondCopyOfALoadedModuleIsRefusedAndTheFirstStays)
{
    Play({"skipMissingCheckbox 1"});
    const std::filesystem::path copy =
        sandbox->folder / ("Copy" + testsupport::QuellorModulePath().extension().string());
    std::filesystem::copy_file(testsupport::QuellorModulePath(), copy);

    EXPECT_EQ(testsupport::LoadLine(*runner, copy), nullptr);
    EXPECT_EQ(host->modules().LastRefusal(), host::ModuleRefusal::CopyLoaded) << host->modules().LastRefusalReason();
    EXPECT_FALSE(host::LibraryIsLoaded(copy));
    ASSERT_EQ(host->modules().All().size(), 1u);
    EXPECT_EQ(host->modules().All().front().get(), module);
    ASSERT_NE(host->console().FindVariable("skipMissingCheckbox"), nullptr);
    EXPECT_EQ(host->console().FindVariable("skipMissingCheckbox")->owner, module->id);
    EXPECT_EQ(Value("skipMissingCheckbox"), "1");
    EXPECT_EQ(ReplayHooks(), 1);
    ClearRecord();
    Play({"goal blue", "togglequellor", "goal orange"});
    EXPECT_EQ(GameCommands(), std::vector<std::string>{"ReadyUp"});
    EXPECT_EQ(ToastTexts(), std::vector<std::string>{"Auto Skipping is now disabled!"});
}

struct SecondCopyCase {
    const char* name;
    // The second copy of the loaded module, made in the game folder if need be.
    std::function<std::filesystem::path(const std::filesystem::path& folder)> make;
};

void PrintTo(const SecondCopyCase& c, std::ostream* out) { *out << c.name; }

const SecondCopyCase kSecondCopies[] = {
    {"TheSameFile", [](const auto&) { return testsupport::QuellorModulePath(); }},
    {"ACopyUnderAnotherName",
     [](const auto& folder) {
         const std::filesystem::path copy = folder / ("Copy" + testsupport::QuellorModulePath().extension().string());
         std::filesystem::copy_file(testsupport::QuellorModulePath(), copy);
         return copy;
     }},
};

class ASecondCopy : public QuellorHostTest, public ::testing::WithParamInterface<SecondCopyCase> {};

// A refused second copy takes no reference of the system loader's that
// outlives the refusal: unloading the first module then unmaps it, and
// the copy is mapped neither.
TEST_P(ASecondCopy, IsRefusedAndUnloadingTheFirstUnmapsEveryCopy)
{
    const std::filesystem::path copy = GetParam().make(sandbox->folder);
    std::string error;
    EXPECT_FALSE(runner->RunLine("load " + copy.u8string(), &error));
    ASSERT_EQ(host->modules().All().size(), 1u) << error;

    Play({"unload Quellor"});
    EXPECT_TRUE(host->modules().All().empty());
    EXPECT_FALSE(host::LibraryIsLoaded(testsupport::QuellorModulePath())) << "the first module is unmapped";
    EXPECT_FALSE(host::LibraryIsLoaded(copy)) << "the copy is unmapped";
}

INSTANTIATE_TEST_SUITE_P(Cases, ASecondCopy, ::testing::ValuesIn(kSecondCopies),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuellorHostTest, AfterUnloadNothingOfTheModuleRuns)
{
    Play({"skipEnableCheckbox 1", "bind T togglequellor"});
    const host::OwnerId owner = module->id;
    Play({"unload Quellor"});
    ClearRecord();

    Play({"goal blue", "end", "key T", "skipEnableCheckbox 0", "skipEnableCheckbox 1"});
    PlayRefused({"togglequellor"});
    EXPECT_TRUE(GameCommands().empty());
    EXPECT_TRUE(ToastTexts().empty());
    EXPECT_TRUE(host->record().Subjects(host::RecordKind::HookAdded).empty());
    EXPECT_EQ(host->hooks().CountOwnedBy(owner), 0);
    EXPECT_EQ(host->console().CountOwnedBy(owner), 0);
    EXPECT_FALSE(host->console().HasCommand("togglequellor"));
    EXPECT_EQ(Value("skipEnableCheckbox"), "1") << "variables and their values outlive the module";
}

}  // namespace
