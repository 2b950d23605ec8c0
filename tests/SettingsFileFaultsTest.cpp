// The stored settings file when the machine fails under it: a full disk, a
// file-size limit, a failed rename, a power cut, and damaged files set
// aside close together. The old file always stays whole, nothing half
// written is left behind, and every failure names its reason.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstring>
#endif

#include <algorithm>
#include <ctime>
#include <functional>
#include <set>

#include "HostFixture.h"
#include "PlatformLimits.h"

namespace {

using testsupport::GameFolder;
using testsupport::ReadFile;
using testsupport::WriteFile;

// The save's temporary files left in the settings folder (any host's).
std::vector<std::filesystem::path> Temporaries(const GameFolder& folder)
{
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder.ConfigFile().parent_path()))
        if (entry.path().filename().string().rfind("config.cfg.tmp", 0) == 0) found.push_back(entry.path());
    return found;
}

bool IsTemporary(const std::filesystem::path& file)
{
    return file.filename().string().rfind("config.cfg.tmp-", 0) == 0;
}

const std::string kStored = "// stored before\nskipMissingCheckbox \"1\"\n";

std::unique_ptr<testsupport::Sandbox> StartIn(const GameFolder& folder,
                                              std::shared_ptr<host::FileSystem> fileSystem = nullptr)
{
    auto sandbox = testsupport::SandboxBuilder()
                       .InFolder(folder)
                       .WithOptions([&](host::HostOptions& options) {
                           // What these tests are about: the real file system, flushes and all.
                           options.testing.fileSystem = fileSystem ? fileSystem : std::make_shared<host::FileSystem>();
                       })
                       .Build();
    EXPECT_NE(sandbox->module, nullptr) << sandbox->loadError;
    return sandbox;
}

// The settings reports made since the record was last cleared, as one text.
std::string SettingsReports(const host::Host& host)
{
    std::string all;
    for (const std::string& text : host.record().Texts(host::RecordKind::Settings)) all += text + "\n";
    return all;
}

// The real file system with one step failing, after it did part of its
// work where that step can (a write that stops halfway, as on a full disk).
struct FailingStep : host::FileSystem {
    enum class Step { Write, FlushFile, Rename };
    explicit FailingStep(Step failing) : failing(failing) {}

    bool Write(const std::filesystem::path& file, const std::string& contents, bool exclusive, bool& taken,
               std::string& error) override
    {
        if (failing != Step::Write || !armed) return FileSystem::Write(file, contents, exclusive, taken, error);
        FileSystem::Write(file, contents.substr(0, contents.size() / 2), exclusive, taken, error);
        error = kReason;
        return false;
    }
    bool FlushToDisk(const std::filesystem::path& fileOrFolder, std::string& error) override
    {
        if (failing != Step::FlushFile || !armed || std::filesystem::is_directory(fileOrFolder))
            return FileSystem::FlushToDisk(fileOrFolder, error);
        error = kReason;
        return false;
    }
    bool Rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) override
    {
        if (failing != Step::Rename || !armed) return FileSystem::Rename(from, to, error);
        error = kReason;
        return false;
    }

    static constexpr const char* kReason = "No space left on device (as the test says)";
    Step failing;
    bool armed = false;
};

struct StepCase {
    const char* name;
    FailingStep::Step step;
};

void PrintTo(const StepCase& c, std::ostream* out) { *out << c.name; }

class ASaveFailingAt : public ::testing::TestWithParam<StepCase> {};

TEST_P(ASaveFailingAt, LeavesTheOldFileAndNoTemporaryOneAndSaysWhy)
{
    GameFolder folder;
    WriteFile(folder.ConfigFile(), kStored);
    auto fileSystem = std::make_shared<FailingStep>(GetParam().step);
    auto sandbox = StartIn(folder, fileSystem);
    host::Host& host = *sandbox->host;
    const std::string before = ReadFile(folder.ConfigFile());
    host.ForgetRecord();

    fileSystem->armed = true;
    sandbox->runner->RunLine("skipEnableCheckbox 1");
    EXPECT_EQ(ReadFile(folder.ConfigFile()), before);
    EXPECT_TRUE(Temporaries(folder).empty()) << "a partial file would hold the space a disk lacks";
    const std::string reports = SettingsReports(host);
    const std::size_t reason = reports.find(FailingStep::kReason);
    ASSERT_NE(reason, std::string::npos) << reports;
    EXPECT_LT(reason, reports.find("the previous file stays"))
        << "the system's reason comes before what the host does about it: " << reports;

    // Once the disk has room again, the next change is stored whole.
    fileSystem->armed = false;
    sandbox->runner->RunLine("skipMissingCheckbox 0");
    const std::string after = ReadFile(folder.ConfigFile());
    EXPECT_NE(after.find("skipEnableCheckbox \"1\""), std::string::npos) << after;
    EXPECT_NE(after.find("skipMissingCheckbox \"0\""), std::string::npos) << after;
}

INSTANTIATE_TEST_SUITE_P(Steps, ASaveFailingAt,
                         ::testing::Values(StepCase{"Write", FailingStep::Step::Write},
                                           StepCase{"FlushFile", FailingStep::Step::FlushFile},
                                           StepCase{"Rename", FailingStep::Step::Rename}),
                         [](const auto& info) { return std::string(info.param.name); });

// A stored file that cannot be read (a failing disk, no permission) is never
// written over: the host says why and that nothing will be saved, and
// every change after counts as a save that failed.
constexpr const char* kReadFailure = "Input/output error (as the test says)";

TEST(SettingsFileFaults, AFileThatCannotBeReadIsNeverWrittenOver)
{
    struct FailingRead : host::FileSystem {
        bool Read(const std::filesystem::path&, std::string& contents, bool& missing, std::string& error) override
        {
            contents.clear();
            missing = false;
            error = kReadFailure;
            return false;
        }
    };
    GameFolder folder;
    WriteFile(folder.ConfigFile(), kStored);
    auto sandbox = StartIn(folder, std::make_shared<FailingRead>());
    host::Host& host = *sandbox->host;
    EXPECT_FALSE(host.settings().SavingEnabled());
    EXPECT_NE(SettingsReports(host).find(kReadFailure), std::string::npos) << SettingsReports(host);
    EXPECT_EQ(host.console().Value("skipMissingCheckbox"), "0") << "nothing was read";
    const int failedBefore = host.settings().FailedSaves();

    sandbox->runner->RunLine("skipEnableCheckbox 1");
    EXPECT_EQ(ReadFile(folder.ConfigFile()), kStored);
    EXPECT_EQ(host.settings().FailedSaves(), failedBefore + 1);
}

// The temporary file is always made new, under a name of the save's own:
// whatever already holds a name (another host's save in progress, a file a
// crash left, a link, a pipe, a folder) is left alone, never followed or
// opened, and the save takes the next name.
struct TemporaryNameCase {
    const char* name;
    const char* missingOnThisPlatform;  // a PlatformLimits.h reason, or null
    void (*make)(const std::filesystem::path& temporary, const std::filesystem::path& outside);
};

void PrintTo(const TemporaryNameCase& c, std::ostream* out) { *out << c.name; }

// The real file system, with something put at the first temporary name a
// save asks for just before it asks.
struct NameTakenFirst : host::FileSystem {
    bool Write(const std::filesystem::path& file, const std::string& contents, bool exclusive, bool& taken,
               std::string& error) override
    {
        if (armed && IsTemporary(file)) {
            armed = false;
            held = file;
            make(file, outside);
        }
        return FileSystem::Write(file, contents, exclusive, taken, error);
    }
    void (*make)(const std::filesystem::path&, const std::filesystem::path&) = nullptr;
    std::filesystem::path outside;
    std::filesystem::path held;
    bool armed = false;
};

class TheTemporaryNameHeldBy : public ::testing::TestWithParam<TemporaryNameCase> {};

TEST_P(TheTemporaryNameHeldBy, IsLeftAloneAndTheSaveTakesAnother)
{
    if (GetParam().missingOnThisPlatform) GTEST_SKIP() << GetParam().missingOnThisPlatform;
    GameFolder folder;
    WriteFile(folder.ConfigFile(), kStored);
    auto fileSystem = std::make_shared<NameTakenFirst>();
    fileSystem->make = GetParam().make;
    fileSystem->outside = WriteFile(folder.Path() / "outside.txt", "not the host's\n");
    auto sandbox = StartIn(folder, fileSystem);
    fileSystem->armed = true;

    sandbox->runner->RunLine("skipEnableCheckbox 1");
    EXPECT_EQ(ReadFile(fileSystem->outside), "not the host's\n") << "a link is never followed";
    EXPECT_NE(ReadFile(folder.ConfigFile()).find("skipEnableCheckbox \"1\""), std::string::npos);
    EXPECT_EQ(sandbox->host->settings().FailedSaves(), 0) << SettingsReports(*sandbox->host);
    ASSERT_FALSE(fileSystem->held.empty());
    EXPECT_EQ(Temporaries(folder), std::vector<std::filesystem::path>{fileSystem->held})
        << "what the host did not make stays, and nothing else";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TheTemporaryNameHeldBy,
    ::testing::Values(
        TemporaryNameCase{"AnotherSaveOrAFileACrashLeft", nullptr,
                          [](const auto& temporary, const auto&) { WriteFile(temporary, "half a save"); }},
        TemporaryNameCase{"ALinkToAFileElsewhere", testsupport::platform::kSymbolicLinks,
                          [](const auto& temporary, const auto& outside) {
                              std::filesystem::create_symlink(outside, temporary);
                          }},
        TemporaryNameCase{"ANamedPipe", testsupport::platform::kNamedPipes,
                          [](const auto& temporary, const auto&) {
#ifndef _WIN32
                              ASSERT_EQ(mkfifo(temporary.c_str(), 0644), 0);
#else
                              (void)temporary;
#endif
                          }},
        TemporaryNameCase{"AFolder", nullptr,
                          [](const auto& temporary, const auto&) {
                              std::filesystem::create_directories(temporary / "inside");
                          }}),
    [](const auto& info) { return std::string(info.param.name); });

// A link put at the temporary file between its write and its flush (by a
// process with write access to the folder) is neither flushed nor given the
// file's permissions through, and so never becomes the settings: the save
// fails, and what was there stays as it was.
TEST(SettingsFileFaults, ALinkPutAtTheTemporaryFileBeforeItsFlushFailsTheSave)
{
    QUELLOR_SKIP_WITHOUT(kSymbolicLinks);
    struct LinkAfterWrite : host::FileSystem {
        bool Write(const std::filesystem::path& file, const std::string& contents, bool exclusive, bool& taken,
                   std::string& error) override
        {
            const bool written = FileSystem::Write(file, contents, exclusive, taken, error);
            if (armed && IsTemporary(file)) {
                std::filesystem::remove(file);
                std::filesystem::create_symlink(outside, file);
            }
            return written;
        }
        std::filesystem::path outside;
        bool armed = false;
    };
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "replacing a stored file" : "the first save, at start");
        GameFolder folder;
        if (stored) WriteFile(folder.ConfigFile(), kStored);
        auto fileSystem = std::make_shared<LinkAfterWrite>();
        fileSystem->outside = WriteFile(folder.Path() / "outside.txt", "not the host's\n");
        fileSystem->armed = true;
        auto sandbox = StartIn(folder, fileSystem);
        if (stored) sandbox->runner->RunLine("skipEnableCheckbox 1");
        EXPECT_GT(sandbox->host->settings().FailedSaves(), 0) << SettingsReports(*sandbox->host);
        EXPECT_FALSE(std::filesystem::is_symlink(folder.ConfigFile()));
        if (stored) EXPECT_EQ(ReadFile(folder.ConfigFile()), kStored);
        else EXPECT_FALSE(std::filesystem::exists(folder.ConfigFile()));
        EXPECT_EQ(ReadFile(fileSystem->outside), "not the host's\n");
        EXPECT_TRUE(Temporaries(folder).empty());
    }
}

// The order that makes a save survive a power cut: the new bytes reach the
// disk before the rename makes them the settings, and the rename reaches
// the disk after it.
TEST(SettingsFileFaults, ASaveFlushesTheFileBeforeTheRenameAndTheFolderAfter)
{
    struct Recording : host::FileSystem {
        bool Write(const std::filesystem::path& file, const std::string& contents, bool exclusive, bool& taken,
                   std::string& error) override
        {
            steps.push_back("write " + Named(file));
            return FileSystem::Write(file, contents, exclusive, taken, error);
        }
        bool FlushToDisk(const std::filesystem::path& fileOrFolder, std::string& error) override
        {
            steps.push_back("flush " + Named(fileOrFolder));
            return FileSystem::FlushToDisk(fileOrFolder, error);
        }
        bool Rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) override
        {
            steps.push_back("rename " + Named(from) + " " + Named(to));
            return FileSystem::Rename(from, to, error);
        }
        static std::string Named(const std::filesystem::path& file)
        {
            return IsTemporary(file) ? "TEMPORARY" : file.filename().string();
        }
        std::vector<std::string> steps;
    };
    GameFolder folder;
    auto fileSystem = std::make_shared<Recording>();
    auto sandbox = StartIn(folder, fileSystem);
    fileSystem->steps.clear();

    sandbox->runner->RunLine("skipEnableCheckbox 1");
    EXPECT_EQ(fileSystem->steps, (std::vector<std::string>{"write TEMPORARY", "flush TEMPORARY",
                                                           "rename TEMPORARY config.cfg", "flush cfg"}));
    EXPECT_NE(ReadFile(folder.ConfigFile()).find("skipEnableCheckbox \"1\""), std::string::npos);
}

// Damaged files set aside in the same second, or beside copies the player
// kept, each get a name of their own: no damaged file is ever lost.
TEST(SettingsFileFaults, EachDamagedFileIsSetAsideUnderANameOfItsOwn)
{
    GameFolder folder;
    // Copies already there under every name the next seconds would give.
    std::set<std::filesystem::path> earlier;
    const std::time_t now = std::time(nullptr);
    for (std::time_t second = now; second < now + 5; ++second) {
        std::filesystem::path name = folder.ConfigFile();
        name += ".damaged-" + std::to_string(second);
        earlier.insert(WriteFile(name, "an earlier copy\n"));
    }

    std::vector<std::filesystem::path> setAside;
    for (const char* damaged : {"first damaged file \"\n", "second damaged file \"\n", "third damaged file \"\n"}) {
        WriteFile(folder.ConfigFile(), damaged);
        auto sandbox = StartIn(folder);
        const std::filesystem::path aside = sandbox->host->settings().SetAside();
        ASSERT_FALSE(aside.empty()) << SettingsReports(*sandbox->host);
        EXPECT_EQ(ReadFile(aside), damaged);
        EXPECT_EQ(earlier.count(aside), 0u) << aside;
        EXPECT_EQ(std::count(setAside.begin(), setAside.end(), aside), 0) << aside;
        setAside.push_back(aside);
    }
    for (const auto& name : earlier) EXPECT_EQ(ReadFile(name), "an earlier copy\n") << name;
}

#ifndef _WIN32
// The file-size limit (ulimit -f) in the test's own process, with the
// signal ignored as the program ignores it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = SIG_DFL;
};
#endif

TEST(SettingsFileFaults, AFileSizeLimitFailsTheSaveWithTheSystemsReason)
{
    QUELLOR_SKIP_WITHOUT(kFileSizeLimit);
#ifndef _WIN32
    GameFolder folder;
    WriteFile(folder.ConfigFile(), kStored);
    auto sandbox = StartIn(folder);
    const std::string before = ReadFile(folder.ConfigFile());
    sandbox->host->ForgetRecord();
    {
        // Room for part of the file only: the write stops halfway.
        FileSizeLimit limit(40);
        sandbox->runner->RunLine("skipEnableCheckbox 1");
    }
    EXPECT_EQ(ReadFile(folder.ConfigFile()), before);
    EXPECT_TRUE(Temporaries(folder).empty());
    const std::string reports = SettingsReports(*sandbox->host);
    EXPECT_NE(reports.find(std::strerror(EFBIG)), std::string::npos) << reports;
#endif
}

// The steps a file system was asked for, counted.
struct CountingSteps : host::FileSystem {
    bool Write(const std::filesystem::path& file, const std::string& contents, bool exclusive, bool& taken,
               std::string& error) override
    {
        ++steps;
        return FileSystem::Write(file, contents, exclusive, taken, error);
    }
    bool FlushToDisk(const std::filesystem::path& fileOrFolder, std::string& error) override
    {
        ++steps;
        return FileSystem::FlushToDisk(fileOrFolder, error);
    }
    bool Rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) override
    {
        ++steps;
        return FileSystem::Rename(from, to, error);
    }
    int steps = 0;
};

// A save whose text is the file's writes and flushes nothing: starting in a
// folder whose settings are as the host would write them, and a line that
// changes nothing, touch no file; a change writes again.
TEST(SettingsFileFaults, ASaveOfWhatTheFileHoldsWritesNothing)
{
    GameFolder folder;
    StartIn(folder);  // writes the settings as the host writes them
    const std::string stored = ReadFile(folder.ConfigFile());
    ASSERT_FALSE(stored.empty());

    auto fileSystem = std::make_shared<CountingSteps>();
    auto sandbox = StartIn(folder, fileSystem);
    EXPECT_EQ(fileSystem->steps, 0) << "nothing changed at start";
    sandbox->runner->RunLine("skipMissingCheckbox 0");
    EXPECT_EQ(fileSystem->steps, 0) << "the value it had";
    sandbox->runner->RunLine("skipMissingCheckbox 1");
    EXPECT_EQ(fileSystem->steps, 4) << "a change: write, flush, rename, flush the folder";
    EXPECT_NE(ReadFile(folder.ConfigFile()).find("skipMissingCheckbox \"1\""), std::string::npos);
    sandbox->runner->RunLine("skipMissingCheckbox 1");
    EXPECT_EQ(fileSystem->steps, 4) << "what it wrote last";
}

// Two hosts in one game folder saving at the same moment: each save has a
// temporary file of its own, so neither takes the other's, and config.cfg
// is always one whole save.
TEST(SettingsFileFaults, TwoHostsSavingAtOnceEachPutAWholeFileInPlace)
{
    // The first host's file system lets the second host save whole between
    // its own write and its rename.
    struct Interleaved : host::FileSystem {
        bool FlushToDisk(const std::filesystem::path& fileOrFolder, std::string& error) override
        {
            if (between && IsTemporary(fileOrFolder)) {
                auto run = std::move(between);
                between = nullptr;
                run();
            }
            return FileSystem::FlushToDisk(fileOrFolder, error);
        }
        std::function<void()> between;
    };
    GameFolder folder;
    auto first = std::make_shared<Interleaved>();
    auto one = StartIn(folder, first);
    auto two = StartIn(folder);
    first->between = [&] {
        two->runner->RunLine("skipEnableCheckbox 1");
        const std::string meanwhile = ReadFile(folder.ConfigFile());
        EXPECT_NE(meanwhile.find("skipEnableCheckbox \"1\""), std::string::npos) << "the second save is whole";
    };
    one->runner->RunLine("skipMissingCheckbox 1");
    EXPECT_EQ(first->between, nullptr) << "the second host saved in between";
    const std::string last = ReadFile(folder.ConfigFile());
    EXPECT_NE(last.find("skipMissingCheckbox \"1\""), std::string::npos) << "the first save, whole, came last\n" << last;
    EXPECT_NE(last.find("skipEnableCheckbox \"0\""), std::string::npos) << last;
    EXPECT_TRUE(Temporaries(folder).empty());
    two->runner->RunLine("skipEnableCheckbox 0");
    two->runner->RunLine("skipEnableCheckbox 1");
    EXPECT_NE(ReadFile(folder.ConfigFile()).find("skipMissingCheckbox \"0\""), std::string::npos)
        << "each host saves what it holds";
}

}  // namespace
