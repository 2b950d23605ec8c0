#include "HostFixture.h"

namespace testsupport {

void QuellorHostTest::SetUp()
{
    sandbox = builder.Build();
    host = sandbox->host.get();
    runner = sandbox->runner.get();
    module = sandbox->module;
    gui = sandbox->gui.get();
    ASSERT_NE(module, nullptr) << sandbox->loadError;
}

void QuellorHostTest::TearDown()
{
    sandbox.reset();
}

void QuellorHostTest::Play(const std::vector<std::string>& lines)
{
    std::string error;
    ASSERT_TRUE(sandbox->Play(lines, &error)) << error;
}

std::vector<std::string> QuellorHostTest::ToastTexts() const
{
    std::vector<std::string> texts;
    for (const host::ToastRecord& toast : host->record.Toasts()) texts.push_back(toast.text);
    return texts;
}

bool QuellorHostTest::LastReplaySkipped() const
{
    const host::ReplayOutcome* replay = host->game.LastReplay();
    if (!replay) {
        ADD_FAILURE() << "no replay has started";
        return false;
    }
    return replay->skipped && replay->playedSeconds == 0.0;
}

}  // namespace testsupport
