#pragma once
// The usual sandbox (Sandbox.h) as a GoogleTest fixture, with helpers that
// read what the player would see from the facts the host exposes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Sandbox.h"

namespace testsupport {

class QuellorHostTest : public ::testing::Test {
protected:
    // A test that needs another set-up changes `builder` before SetUp.
    void SetUp() override;
    void TearDown() override;

    // Runs script lines; each must be accepted.
    void Play(const std::vector<std::string>& lines);
    // Runs script lines; each must be refused (a bad line, or a console
    // line the console refuses).
    void PlayRefused(const std::vector<std::string>& lines);
    // Forgets what was recorded so far.
    void ClearRecord() { host->ForgetRecord(); }

    // Every record entry kept, as the transcript prints it: a test of a
    // whole outcome compares these, every entry and nothing else.
    std::vector<std::string> Transcript() const;
    std::vector<std::string> Texts(host::RecordKind kind) const { return host->record().Texts(kind); }
    std::vector<std::string> GameCommands() const { return host->record().Subjects(host::RecordKind::GameCommand); }
    std::vector<std::string> ModuleCommands() const { return host->record().Subjects(host::RecordKind::ConsoleCommand); }
    std::vector<std::string> ToastTexts() const;
    std::string Value(const std::string& variable) const { return host->console().Value(variable); }
    int ReplayHooks() const { return host->hooks().Count(host::kReplayStartEvent); }
    // Whether the last goal's replay was skipped at once.
    bool LastReplaySkipped() const;
    // How the replays went, in order, by the subjects of the match records
    // that tell it: host::kReplayPlaying as one plays on after its start,
    // then how it ended (kReplaySkipped, kReplayPlayedInFull, kReplayCutOff);
    // a replay skipped at once has kReplaySkipped alone.
    std::vector<std::string> ReplayOutcomes() const;

    SandboxBuilder builder;
    std::unique_ptr<Sandbox> sandbox;
    host::Host* host = nullptr;
    host::ScriptRunner* runner = nullptr;
    const host::LoadedModule* module = nullptr;
    GuiPlayer* gui = nullptr;  // with builder.WithGui(): the player at the GUI
};

}  // namespace testsupport
