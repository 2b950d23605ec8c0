// Saves of the stored settings, at 1,000 values and 1,000 binds, each
// through the real file operations (the text written to a temporary file,
// flushed to the disk, renamed over the file, the folder flushed): the
// summary reports the wall time the game thread waits, flushes included,
// beside its CPU time and instructions.
//
// - A save as a player's action makes it, on a host that has saved before:
//   a value set (its length changing, on a variable from the middle of the
//   file), and the file written whole.
// - The first save after start-up: a host started on a game folder whose
//   file holds the values and binds (read, binds restored, variables
//   registered: unmeasured), and its first action's save.

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchCase.h"
#include "Cases.h"
#include "Sandbox.h"

namespace bench {

namespace {

// The real file operations, counting the files put in place.
struct CountingFileSystem final : host::FileSystem {
    long replaced = 0;
    bool Rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) override
    {
        ++replaced;
        return host::FileSystem::Rename(from, to, error);
    }
};

std::string VariableName(int i)
{
    return "benchVariable" + std::to_string(i);
}

// A host with no module and no match on folder, counting its files put in
// place through fileSystem, as a program that runs for a while keeps its
// record; its count variables are registered, and the game knows count keys
// more (KeyName).
std::string KeyName(int i)
{
    return "BenchKey" + std::to_string(i);
}

std::unique_ptr<testsupport::Sandbox> SettingsHost(const testsupport::GameFolder& folder, int count,
                                                   std::shared_ptr<CountingFileSystem> fileSystem)
{
    return testsupport::SandboxBuilder()
        .InFolder(folder)
        .WithoutModule()
        .WithoutMatch()
        .WithOptions([fileSystem, count](host::HostOptions& options) {
            options.testing.fileSystem = fileSystem;
            options.recordLimit = host::HostOptions().recordLimit;  // the program's
            for (int i = 0; i < count; ++i) {
                options.testing.hostVariables.emplace_back(VariableName(i), "value number " + std::to_string(i));
                options.testing.extraKeyNames.push_back(KeyName(i));
            }
        })
        .Build();
}

// A host that has stored count values and count binds, kept for the run.
struct StoredSettings {
    explicit StoredSettings(int count) : count(count), fileSystem(std::make_shared<CountingFileSystem>())
    {
        // The binds stored as a player's folder holds them; a change made
        // and taken back then saves every value beside them.
        std::string stored;
        for (int i = 0; i < count; ++i)
            stored += "bind " + KeyName(i) + " " + host::QuoteText("togglequellor; " + VariableName(i) + " 1") + "\n";
        testsupport::WriteFile(folder.ConfigFile(), stored);
        sandbox = SettingsHost(folder, count, fileSystem);
        if (!sandbox->Play({VariableName(0) + " changed", VariableName(0) + " \"value number 0\""})) std::abort();
    }

    const int count;
    testsupport::GameFolder folder;
    std::shared_ptr<CountingFileSystem> fileSystem;
    std::unique_ptr<testsupport::Sandbox> sandbox;
};

StoredSettings& StoredSettingsOf(int count)
{
    static std::map<int, std::unique_ptr<StoredSettings>> made;
    std::unique_ptr<StoredSettings>& stored = made[count];
    if (!stored) stored = std::make_unique<StoredSettings>(count);
    return *stored;
}

// The action each iteration makes, a console line: a value set on one of 64
// variables spread through the file, to "1" or to a longer text in turn, so
// that every set changes the value.
class ValueChanges {
public:
    explicit ValueChanges(int count)
    {
        for (int i = 0; i < 64; ++i) names_.push_back(VariableName(i * (count / 64) + count / 128));
    }
    void Next(testsupport::Sandbox& sandbox)
    {
        static const std::string values[] = {"1", "\"changed, and longer\""};
        const std::string line = names_[action_ % names_.size()] + " " + values[action_ / names_.size() % 2];
        ++action_;
        if (!sandbox.Play({line})) std::abort();
    }

private:
    std::vector<std::string> names_;
    std::size_t action_ = 0;
};

// Once, unmeasured: the file a host saved holds every value and every bind,
// byte for byte what a store that builds its text anew writes.
bool SavedWhole(host::Host& host, int count)
{
    const std::filesystem::path fresh = host.settings().File().parent_path() / "config-from-scratch.cfg";
    host::Record record;
    host::SettingsStore scratch(fresh, record);
    scratch.Save(host.console());
    const std::string expected = testsupport::ReadFile(fresh);
    std::filesystem::remove(fresh);
    return expected.size() > static_cast<std::size_t>(count) * 2 * 30 &&
           testsupport::ReadFile(host.settings().File()) == expected;
}

void Saves(benchmark::State& state, int count)
{
    StoredSettings& stored = StoredSettingsOf(count);
    host::Host& host = *stored.sandbox->host;
    static std::map<int, ValueChanges> changes;
    ValueChanges& change = changes.try_emplace(count, count).first->second;
    const long replacedBefore = stored.fileSystem->replaced;
    {
        Measured measured(state);
        // The console saves once, at the end of the action.
        for (auto _ : state) change.Next(*stored.sandbox);
    }
    if (stored.fileSystem->replaced - replacedBefore != static_cast<long>(state.iterations()))
        state.SkipWithError("not every action wrote the file once");
    else if (!SavedWhole(host, count))
        state.SkipWithError("the saved file is not the whole of the settings");
}

void FirstSaves(benchmark::State& state, int count)
{
    // A game folder holding what the saving host stored.
    testsupport::GameFolder folder;
    StoredSettings& stored = StoredSettingsOf(count);
    std::filesystem::create_directories(folder.ConfigFile().parent_path());
    std::filesystem::copy_file(stored.sandbox->host->settings().File(), folder.ConfigFile());
    const auto fileSystem = std::make_shared<CountingFileSystem>();
    std::unique_ptr<testsupport::Sandbox> sandbox;
    ValueChanges change(count);
    {
        Measured measured(state);
        for (auto _ : state) {
            {
                Measured::Paused paused(measured);
                sandbox.reset();
                sandbox = SettingsHost(folder, count, fileSystem);
            }
            change.Next(*sandbox);
        }
    }
    if (fileSystem->replaced != static_cast<long>(state.iterations()))
        state.SkipWithError("not every first action wrote the file once");
    else if (sandbox->host->console().Binds().size() != static_cast<std::size_t>(count) || !SavedWhole(*sandbox->host, count))
        state.SkipWithError("the first save is not the whole of the stored settings");
}

}  // namespace

void RegisterSaveCases()
{
    const int count = 1000;
    AddCase("SettingsSave/1000", [](benchmark::State& state) { Saves(state, count); }, CaseOptions{0, 5});
    // Each iteration starts a host: a fixed count.
    AddCase("SettingsFirstSave/1000", [](benchmark::State& state) { FirstSaves(state, count); }, CaseOptions{50, 3});
}

}  // namespace bench
