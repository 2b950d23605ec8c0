#pragma once
// A sandbox host in a fresh game folder of its own, with the real Quellor
// module loaded, and helpers to read what the player would see.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Host.h"
#include "ScriptRunner.h"

namespace testsupport {

// A game folder laid out as the host expects; removed again on destruction.
class GameFolder {
public:
    explicit GameFolder(bool withLogo = true);
    ~GameFolder();
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::filesystem::path QuellorModulePath();
std::filesystem::path TestModulePath(const std::string& name);

class QuellorHostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs script lines; each must be accepted.
    void Play(const std::vector<std::string>& lines);
    // Forgets what was recorded so far.
    void ClearRecord() { host->record.Clear(); }

    std::vector<std::string> Texts(host::RecordKind kind) const { return host->record.Texts(kind); }
    std::vector<std::string> GameCommands() const { return Texts(host::RecordKind::GameCommand); }
    std::vector<std::string> ModuleCommands() const { return Texts(host::RecordKind::ConsoleCommand); }
    std::vector<std::string> ToastTexts() const;
    std::string Value(const std::string& variable) const { return host->console.Value(variable); }
    int ReplayHooks() const { return host->hooks.Count(host::kReplayStartEvent); }
    // Whether the last goal's replay was skipped at once.
    bool LastReplaySkipped() const;

    bool withLogo = true;
    std::unique_ptr<GameFolder> folder;
    std::unique_ptr<host::Host> host;
    std::unique_ptr<host::ScriptRunner> runner;
    host::LoadedModule* module = nullptr;
};

}  // namespace testsupport
