#pragma once
// The hosts the benchmark's cases share: one sandbox host for each module,
// made on first use and kept for the run, with the settings window open, a
// 3 against 3 match on and a player at its GUI.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Sandbox.h"

namespace bench {

struct BenchSandbox {
    explicit BenchSandbox(const std::filesystem::path& moduleFile);
    // Script lines, each of which must be taken (the set-up around a case).
    void Play(const std::vector<std::string>& lines);

    std::unique_ptr<testsupport::Sandbox> sandbox;
    host::Host* host = nullptr;
    testsupport::GuiPlayer* gui = nullptr;
};

BenchSandbox& Quellor();
BenchSandbox& Peer();       // the module that only skips replays
BenchSandbox& StockPage();  // Quellor's page of stock widgets
BenchSandbox& EmptyPage();  // a page that draws nothing

}  // namespace bench
