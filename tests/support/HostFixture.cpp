#include "HostFixture.h"

#include <unistd.h>

#include <atomic>

namespace testsupport {

GameFolder::GameFolder(bool withLogo)
{
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("quellor-game-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_ / "bakkesmod/data/assets");
    if (withLogo)
        std::filesystem::copy_file(QUELLOR_LOGO_FILE, path_ / "bakkesmod/data/assets/quellor_logo.tga");
}

GameFolder::~GameFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path QuellorModulePath()
{
    return QUELLOR_MODULE_FILE;
}

std::filesystem::path TestModulePath(const std::string& name)
{
    return std::filesystem::path(QUELLOR_TEST_MODULE_DIR) / (name + ".so");
}

void QuellorHostTest::SetUp()
{
    folder = std::make_unique<GameFolder>(withLogo);
    host::HostOptions options;
    options.gameFolder = folder->Path();
    host = std::make_unique<host::Host>(options);
    runner = std::make_unique<host::ScriptRunner>(*host);
    std::string error;
    module = host->modules.Load(QuellorModulePath(), &error);
    ASSERT_NE(module, nullptr) << error;
    host->match.Start(3);
}

void QuellorHostTest::TearDown()
{
    runner.reset();
    host.reset();
    folder.reset();
}

void QuellorHostTest::Play(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) {
        std::string error;
        ASSERT_TRUE(runner->RunLine(line, &error)) << line << ": " << error;
    }
}

std::vector<std::string> QuellorHostTest::ToastTexts() const
{
    std::vector<std::string> texts;
    for (const host::ToastRecord& toast : host->record.Toasts()) texts.push_back(toast.text);
    return texts;
}

bool QuellorHostTest::LastReplaySkipped() const
{
    const std::vector<std::string> outcomes = Texts(host::RecordKind::Match);
    for (auto it = outcomes.rbegin(); it != outcomes.rend(); ++it) {
        if (*it == "replay skipped at once") return true;
        if (*it == "replay playing") return false;
    }
    ADD_FAILURE() << "no goal was played";
    return false;
}

}  // namespace testsupport
