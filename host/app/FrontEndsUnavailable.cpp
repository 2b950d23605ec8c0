// The Windows build has no window and no headless pictures: Debian has no
// GLFW or OpenGL for MinGW. The script front end is the whole program there.

#include "FrontEnds.h"

namespace app {

namespace {

constexpr const char* kUnavailable = "the window and the pictures are not built into this program (Linux only)";

}  // namespace

bool RunWindow(host::ScriptRunner&, int, const std::filesystem::path&, const std::function<void()>&,
               std::string* error)
{
    if (error) *error = kUnavailable;
    return false;
}

void RequestWindowClose() {}

struct HeadlessPictures::Renderer {};

HeadlessPictures::HeadlessPictures(host::ScriptRunner& runner) : runner_(runner) {}

HeadlessPictures::~HeadlessPictures() = default;

bool HeadlessPictures::Start(std::string& error)
{
    error = kUnavailable;
    return false;
}

bool HeadlessPictures::Save(const std::filesystem::path&, std::string& error)
{
    error = kUnavailable;
    return false;
}

}  // namespace app
