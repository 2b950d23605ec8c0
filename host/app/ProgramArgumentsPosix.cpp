#include "ProgramArguments.h"

#include <sys/stat.h>
#include <unistd.h>

namespace app {

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void ReadStandardInputAsBytes() {}

bool StandardInputIs(const std::filesystem::path& file)
{
    struct stat input {};
    struct stat named {};
    return fstat(STDIN_FILENO, &input) == 0 && stat(file.c_str(), &named) == 0 && input.st_dev == named.st_dev &&
           input.st_ino == named.st_ino;
}

}  // namespace app
