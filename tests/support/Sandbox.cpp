/*
 * Builds and tears down the sandbox a test runs in, and finds the files the build made. The
 * builder's setters only store choices; Build turns them into a folder, options, a host, a runner,
 * then the module, the match and the GUI player, each step using what came before. Module and
 * match both go through script lines, as a script's own would. Build is const and makes new
 * objects on each call, so one builder can serve several times.
 */
#include "Sandbox.h"

#ifdef _WIN32
#include <windows.h>
#endif
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>

namespace testsupport {

GameFolder::GameFolder(bool withLogo, const std::string& nameEnding)
{
    static std::atomic<int> counter{0};
    // The process id keeps test programs running side by side apart, and the atomic counter keeps
    // folders within one program apart: process 41 gets quellor-game-41-0, then quellor-game-41-1.
    path_ = std::filesystem::temp_directory_path() /
            std::filesystem::u8path("quellor-game-" + std::to_string(getpid()) + "-" + std::to_string(counter++) +
                                    nameEnding);
    // Process ids are reused, so a folder left by an earlier run may bear this name; it must not
    // leak old settings into the test.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_ / "bakkesmod/data/assets");
    if (withLogo)
        std::filesystem::copy_file(BuiltFile(QUELLOR_LOGO_FILE), path_ / "bakkesmod/data/assets/quellor_logo.tga");
}

GameFolder::~GameFolder()
{
    // With an error code remove_all reports failure instead of throwing, which in a destructor
    // would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::filesystem::path WriteFile(const std::filesystem::path& file, const std::string& contents)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << contents;
    return file;
}

std::filesystem::path BuiltFile(const std::filesystem::path& path)
{
    if (path.is_absolute()) return path;
#ifdef _WIN32
    std::wstring program(MAX_PATH, L'\0');
    // The call returns the length without the terminating null, so this trims the buffer to the
    // path itself.
    program.resize(GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size())));
    return std::filesystem::path(program).parent_path() / path;
#else
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / path;
#endif
}

std::filesystem::path QuellorModulePath()
{
    return BuiltFile(QUELLOR_MODULE_FILE);
}

std::filesystem::path HostProgramPath()
{
    return BuiltFile(QUELLOR_HOST_PROGRAM);
}

std::filesystem::path SdkLibraryPath()
{
    return BuiltFile(QUELLOR_SDK_LIBRARY);
}

std::filesystem::path TestModulePath(const std::string& name)
{
    return BuiltFile(QUELLOR_TEST_MODULE_DIR) / (name + QUELLOR_MODULE_SUFFIX);
}

bool Sandbox::Play(const std::vector<std::string>& lines, std::string* error)
{
    for (const std::string& line : lines) {
        std::string reason;
        // Lines before the refused one have already taken effect; those after it are not run.
        if (runner->RunLine(line, &reason)) continue;
        if (error) *error = line + ": " + reason;
        return false;
    }
    return true;
}

// The host goes before its folder.
Sandbox::~Sandbox()
{
    gui.reset();
    runner.reset();
    host.reset();
}

SandboxBuilder& SandboxBuilder::InFolder(const GameFolder& folder)
{
    folder_ = &folder;
    return *this;
}

SandboxBuilder& SandboxBuilder::WithoutLogo()
{
    withLogo_ = false;
    return *this;
}

SandboxBuilder& SandboxBuilder::WithModule(std::filesystem::path module)
{
    module_ = std::move(module);
    return *this;
}

SandboxBuilder& SandboxBuilder::WithoutModule()
{
    module_.clear();
    return *this;
}

SandboxBuilder& SandboxBuilder::WithMatch(int teamSize)
{
    teamSize_ = teamSize;
    // Undoes an earlier WithoutMatch: the later call wins.
    withMatch_ = true;
    return *this;
}

SandboxBuilder& SandboxBuilder::WithoutMatch()
{
    withMatch_ = false;
    return *this;
}

SandboxBuilder& SandboxBuilder::WithGui()
{
    withGui_ = true;
    return *this;
}

SandboxBuilder& SandboxBuilder::WithOptions(std::function<void(host::HostOptions&)> change)
{
    changes_.push_back(std::move(change));
    return *this;
}

const host::LoadedModule* LoadLine(host::ScriptRunner& runner, const std::filesystem::path& file)
{
    if (!runner.RunLine("load " + file.u8string())) return nullptr;
    // Relies on the module just loaded being last in the list.
    return runner.GetHost().modules().All().back();
}

std::unique_ptr<Sandbox> SandboxBuilder::Build() const
{
    auto sandbox = std::make_unique<Sandbox>();
    // The logo choice counts only here; a folder given through InFolder is used as it stands.
    if (!folder_) sandbox->ownFolder = std::make_unique<GameFolder>(withLogo_);
    sandbox->folder = folder_ ? folder_->Path() : sandbox->ownFolder->Path();
    host::HostOptions options;
    options.gameFolder = sandbox->folder;
    options.recordLimit = 0;  // tests read the whole record
    options.testing.fileSystem = std::make_shared<UnflushedFileSystem>();
    // Changes run after the defaults and in the order they were added, so a test can override any
    // option set above, and the last change wins.
    for (const auto& change : changes_) change(options);
    sandbox->host = std::make_unique<host::Host>(std::move(options));
    sandbox->runner = std::make_unique<host::ScriptRunner>(*sandbox->host);
    if (!module_.empty()) {
        sandbox->module = LoadLine(*sandbox->runner, module_);
        // A refusal does not stop the build: the match and GUI steps still follow, so a test can
        // examine the host afterwards.
        if (!sandbox->module) sandbox->loadError = sandbox->host->modules().LastRefusalReason();
    }
    if (withMatch_) sandbox->runner->RunLine("start " + std::to_string(teamSize_));
    if (withGui_) sandbox->gui = std::make_unique<GuiPlayer>(*sandbox->runner);
    return sandbox;
}

}  // namespace testsupport
