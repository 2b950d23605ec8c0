/*
 * Keeps one host per module file and hands out references to it. The first call for a file loads
 * the module and opens the settings window; later calls return the same host, so what one case
 * changes through Play is still there for the next. A failed load or a refused line aborts the
 * run.
 */
#include "BenchSandbox.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace bench {

BenchSandbox::BenchSandbox(const std::filesystem::path& moduleFile)
    : sandbox(testsupport::SandboxBuilder()
                  .WithModule(moduleFile)
                  .WithOptions([](host::HostOptions& options) {
                      options.persistSettings = false;
                      options.recordLimit = host::HostOptions().recordLimit;  // the program's
                  })
                  .WithGui()
                  .Build())
{
    if (!sandbox->module) {
        std::fprintf(stderr, "%s did not load: %s\n", moduleFile.c_str(), sandbox->loadError.c_str());
        std::abort();
    }
    // Non-owning shortcuts into sandbox, which holds both objects.
    host = sandbox->host.get();
    gui = sandbox->gui.get();
    Play({"openmenu settings", "frame 3"});
}

void BenchSandbox::Play(const std::vector<std::string>& lines)
{
    std::string error;
    if (sandbox->Play(lines, &error)) return;
    std::fprintf(stderr, "a set-up line was refused: %s\n", error.c_str());
    std::abort();
}

namespace {

BenchSandbox& SandboxOf(const std::string& moduleFile)
{
    static std::map<std::string, std::unique_ptr<BenchSandbox>> sandboxes;
    // A file not seen before gets an empty pointer here, which the next line fills.
    std::unique_ptr<BenchSandbox>& sandbox = sandboxes[moduleFile];
    if (!sandbox) sandbox = std::make_unique<BenchSandbox>(moduleFile);
    return *sandbox;
}

}  // namespace

BenchSandbox& Quellor() { return SandboxOf(QUELLOR_MODULE_FILE); }
BenchSandbox& Peer() { return SandboxOf(PEER_MODULE_FILE); }
BenchSandbox& StockPage() { return SandboxOf(STOCK_PAGE_MODULE_FILE); }
BenchSandbox& EmptyPage() { return SandboxOf(EMPTY_PAGE_MODULE_FILE); }

}  // namespace bench
