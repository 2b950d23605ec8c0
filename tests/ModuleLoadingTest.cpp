// Loading and unloading modules: broken modules are refused and leave the
// host working; an unloaded module's registrations reach nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#ifndef _WIN32
#include <elf.h>
#endif

#include "HostFixture.h"
#include "ModuleLibrary.h"
#include "PlatformLimits.h"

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
    EXPECT_EQ(host->modules().All().front(), module);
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

namespace {

// The loader room alone, with the services a module session hands out and
// stored settings off: a test of what the loader itself leaves.
struct LoaderRoom {
    testsupport::GameFolder folder;
    host::Record record;
    host::ModuleFaults faults{record};
    host::Console console{record, faults};
    host::EventHooks hooks{faults};
    host::DeferredCalls deferred{faults};
    host::ImageStore images{folder.Path(), record};
    host::Match match;
    host::Game game{match, hooks, deferred, record, host::GameOptions{}};
    host::HostCounters counters;
    host::ModuleServices services{record, faults, hooks, console, deferred, images, game, match, counters};
    host::SettingsStore settings{folder.ConfigFile(), record, false};
    host::ModuleLoader loader{services, settings, host::ModuleLoaderOptions{folder.Path(), false}};

    std::vector<std::string> Transcript() const
    {
        std::vector<std::string> lines;
        for (const host::RecordEntry& entry : record.Entries()) lines.push_back(host::FormatEntry(entry));
        return lines;
    }
};

// Where a module's furthest segment ends in its file: what a loader maps
// from it. Zero where the module is no ELF file.
std::uint64_t EndOfSegments(const std::string& module)
{
    std::uint64_t end = 0;
#ifndef _WIN32
    Elf64_Ehdr header{};
    if (module.size() < sizeof header) return 0;
    std::memcpy(&header, module.data(), sizeof header);
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment{};
        std::memcpy(&segment, module.data() + header.e_phoff + i * sizeof segment, sizeof segment);
        if (segment.p_type == PT_LOAD || segment.p_type == PT_DYNAMIC)
            end = std::max<std::uint64_t>(end, segment.p_offset + segment.p_filesz);
    }
#else
    (void)module;
#endif
    return end;
}

// The well-formed test module cut to its segments' end, and bytes more.
std::filesystem::path CutToSegments(const std::filesystem::path& folder, long bytesMore)
{
    const std::filesystem::path good = TestModulePath("good");
    const std::string whole = testsupport::ReadFile(good);
    const std::uint64_t end = EndOfSegments(whole);
    EXPECT_GT(end, 0u);
    EXPECT_LT(end, whole.size()) << "the section headers follow the segments";
    return WriteFile(folder / ("segments" + std::to_string(bytesMore) + good.extension().string()),
                     whole.substr(0, static_cast<std::size_t>(static_cast<long>(end) + bytesMore)));
}

struct LoaderDetailCase {
    const char* name;
    const char* platformLimit;  // null: on every platform
    std::function<std::filesystem::path(const std::filesystem::path& folder)> make;
    host::ModuleRefusal refusal;  // None: it loads
    const char* reason;           // of a refusal, as the loader gives it; null: the start of the reason alone
    std::size_t versionLength;    // of a module that loads
};

void PrintTo(const LoaderDetailCase& c, std::ostream* out) { *out << c.name; }

class LoaderDetail : public ::testing::TestWithParam<LoaderDetailCase> {};

// What the loader leaves after each load: the refusal's kind it was given
// to fill, set every time (to none when the module loads, whatever it held
// before), the reason, and the record's texts as long as the host reads
// them.
TEST_P(LoaderDetail, LeavesTheKindOfEveryLoadAndTheReason)
{
    const LoaderDetailCase& c = GetParam();
    if (c.platformLimit) GTEST_SKIP() << c.platformLimit;
    LoaderRoom room;
    const std::filesystem::path file = c.make(room.folder.Path());
    for (const host::ModuleRefusal before : {host::ModuleRefusal::OnLoadThrew, host::ModuleRefusal::None}) {
        host::ModuleRefusal refusal = before;
        std::string error;
        const host::LoadedModule* module = room.loader.Load(file, &error, &refusal);
        EXPECT_EQ(refusal, c.refusal) << error;
        if (c.refusal == host::ModuleRefusal::None) {
            ASSERT_NE(module, nullptr) << error;
            EXPECT_EQ(module->registration.versionLabel,
                      c.versionLength == 3 ? std::string("1.0") : std::string(c.versionLength, 'v'));
            ASSERT_TRUE(room.loader.Unload(module->Name()));
        } else {
            EXPECT_EQ(module, nullptr);
            if (c.reason) {
                EXPECT_EQ(error, c.reason);
            }
            EXPECT_TRUE(room.loader.All().empty());
        }
    }
}

const LoaderDetailCase kLoaderDetails[] = {
    {"WellFormed", nullptr, [](const auto&) { return TestModulePath("good"); }, host::ModuleRefusal::None, nullptr, 3},
    {"TheLongestText", nullptr, [](const auto&) { return TestModulePath("longest_text"); }, host::ModuleRefusal::None,
     nullptr, 4095},
    {"ATextAByteLonger", nullptr, [](const auto&) { return TestModulePath("text_too_long"); },
     host::ModuleRefusal::BadRecord, "the record's version label is not a terminated text", 0},
    {"ASegmentEndingAtTheFilesEnd", testsupport::platform::kElfModules,
     [](const auto& folder) { return CutToSegments(folder, 0); }, host::ModuleRefusal::None, nullptr, 3},
    {"ASegmentOneBytePastTheFilesEnd", testsupport::platform::kElfModules,
     [](const auto& folder) { return CutToSegments(folder, -1); }, host::ModuleRefusal::NotLoadable, nullptr, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, LoaderDetail, ::testing::ValuesIn(kLoaderDetails),
                         [](const auto& info) { return std::string(info.param.name); });

// A module's instance that calls the host while it is released (after the
// host withdrew what it registered, before its code is unmapped) reaches
// nothing: its session is detached. The unload leaves its one entry.
TEST(ModuleReleased, CallsFromItsDestructorReachNothing)
{
    LoaderRoom room;
    std::string error;
    ASSERT_NE(room.loader.Load(TestModulePath("late_caller"), &error), nullptr) << error;
    room.record.Clear();
    ASSERT_TRUE(room.loader.Unload("LateCaller"));
    EXPECT_EQ(room.Transcript(),
              std::vector<std::string>{host::FormatEntry({host::RecordKind::Module, "LateCaller", "unloaded LateCaller", ""})});
    EXPECT_EQ(room.hooks.Count(host::kReplayStartEvent), 0);
    EXPECT_FALSE(room.console.HasCommand("latecommand"));
    EXPECT_FALSE(room.console.HasVariable("lateValue"));
}

}  // namespace
