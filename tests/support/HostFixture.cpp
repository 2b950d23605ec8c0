/*
 * Builds a sandbox for a test, runs script lines through it, and reads the results back from the
 * host's record and game. SetUp must run first, since the other methods go through the sandbox or
 * the pointers taken from it.
 */
#include "HostFixture.h"

#include <algorithm>

namespace testsupport {

void QuellorHostTest::SetUp()
{
    sandbox = builder.Build();
    host = sandbox->host.get();
    runner = sandbox->runner.get();
    module = sandbox->module;
    gui = sandbox->gui.get();
    // A fatal failure in SetUp keeps the test body from running, so tests can use module without a
    // null check.
    ASSERT_NE(module, nullptr) << sandbox->loadError;
}

void QuellorHostTest::TearDown()
{
    // The raw pointers taken in SetUp are not cleared and must not be used after this.
    sandbox.reset();
}

void QuellorHostTest::Play(const std::vector<std::string>& lines)
{
    std::string error;
    // The assertion leaves only Play; the calling test goes on unless it checks for fatal
    // failures.
    ASSERT_TRUE(sandbox->Play(lines, &error)) << error;
}

void QuellorHostTest::PlayRefused(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) EXPECT_FALSE(runner->RunLine(line)) << line << ": was taken";
}

std::vector<std::string> QuellorHostTest::Transcript() const
{
    std::vector<std::string> lines;
    for (const host::RecordEntry& entry : host->record().Entries()) lines.push_back(host::FormatEntry(entry));
    return lines;
}

std::vector<std::string> QuellorHostTest::ToastTexts() const
{
    std::vector<std::string> texts;
    for (const host::ToastRecord& toast : host->record().Toasts()) texts.push_back(toast.text);
    return texts;
}

bool QuellorHostTest::LastReplaySkipped() const
{
    const host::ReplayOutcome* replay = host->game().LastReplay();
    if (!replay) {
        ADD_FAILURE() << "no replay has started";
        return false;
    }
    // A replay skipped after 0.5 seconds of play gives false.
    return replay->skipped && replay->playedSeconds == 0.0;
}

std::vector<std::string> QuellorHostTest::ReplayOutcomes() const
{
    static const std::string kOutcomes[] = {host::kReplayPlaying, host::kReplaySkipped, host::kReplayPlayedInFull,
                                            host::kReplayCutOff};
    std::vector<std::string> outcomes;
    for (const std::string& subject : host->record().Subjects(host::RecordKind::Match)) {
        if (std::find(std::begin(kOutcomes), std::end(kOutcomes), subject) != std::end(kOutcomes))
            outcomes.push_back(subject);
    }
    return outcomes;
}

}  // namespace testsupport
