#include "FrontEnds.h"

#include "InteractiveWindow.h"
#include "PictureScript.h"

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

std::vector<std::filesystem::path> RenderPictures(host::ScriptRunner& runner, const std::filesystem::path& folder,
                                                  std::string* error)
{
    return host::RenderPictures(runner, folder, error);
}

}  // namespace app
