// The sandbox host program: loads modules and plays a script of match and
// console lines, printing what happens.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "Host.h"
#include "ScriptRunner.h"

namespace {

void PrintUsage()
{
    std::fprintf(stderr,
                 "usage: quellor-host [--game DIR] [--module FILE]... [--script FILE|-]\n"
                 "  --game DIR      the game folder, where relative paths start (default: .)\n"
                 "  --module FILE   load a module before the script runs (may repeat)\n"
                 "  --script FILE   the lines to play; - or nothing reads standard input\n");
}

void PrintEntry(const host::RecordEntry& entry)
{
    std::printf("%-9s %s%s\n", host::RecordKindName(entry.kind), entry.module.empty() ? "" : (entry.module + ": ").c_str(),
                entry.text.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    host::HostOptions options;
    std::vector<std::string> modules;
    std::string script = "-";
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--game" && hasValue) options.gameFolder = argv[++i];
        else if (argument == "--module" && hasValue) modules.push_back(argv[++i]);
        else if (argument == "--script" && hasValue) script = argv[++i];
        else {
            PrintUsage();
            return 2;
        }
    }

    host::Host host(options);
    host.record.onEntry = PrintEntry;
    host::ScriptRunner runner(host);

    int failedModules = 0;
    for (const std::string& module : modules) {
        if (!host.LoadModule(module)) ++failedModules;
    }

    std::ifstream file;
    if (script != "-") {
        file.open(script);
        if (!file) {
            std::fprintf(stderr, "quellor-host: cannot read %s\n", script.c_str());
            return 2;
        }
    }
    std::istream& input = script == "-" ? std::cin : file;
    std::string line;
    int badLines = 0;
    while (std::getline(input, line)) {
        if (!runner.RunLine(line)) ++badLines;
    }
    host.UnloadAll();
    std::printf("-- %d bad line(s), %d module(s) refused\n", badLines, failedModules);
    return failedModules == 0 ? 0 : 1;
}
