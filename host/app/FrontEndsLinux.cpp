#include "FrontEnds.h"

#include "InteractiveWindow.h"
#include "HeadlessRenderer.h"

namespace app {

bool RunWindow(host::ScriptRunner& runner, int maxFrames, const std::filesystem::path& screenshot,
               const std::function<void()>& afterFrame, std::string* error)
{
    return host::RunInteractiveWindow(runner, maxFrames, screenshot, afterFrame, error);
}

void RequestWindowClose()
{
    host::RequestWindowClose();
}

struct HeadlessPictures::Renderer {
    std::unique_ptr<host::HeadlessRenderer> headless;
};

HeadlessPictures::HeadlessPictures(host::ScriptRunner& runner) : runner_(runner), renderer_(new Renderer) {}

HeadlessPictures::~HeadlessPictures() = default;

bool HeadlessPictures::Start(std::string& error)
{
    // The display the pictures show: the window's size.
    constexpr int kWidth = 1280;
    constexpr int kHeight = 720;
    if (!renderer_->headless) renderer_->headless = host::HeadlessRenderer::Create(runner_.Input(), kWidth, kHeight, &error);
    return renderer_->headless != nullptr;
}

bool HeadlessPictures::Save(const std::filesystem::path& file, std::string& error)
{
    if (!renderer_->headless) {
        error = "the renderer did not start before the frames (it starts before a script file that has picture "
                "lines, without --gui, and before --render's scripts)";
        return false;
    }
    return renderer_->headless->SavePicture(file.string(), &error);
}

}  // namespace app
