#include "pluginsdk/ImageWrapper.h"

#include <utility>

namespace pluginsdk {
namespace {
ImageServices* installedImageServices = nullptr;
}

void InstallImageServices(ImageServices* services)
{
    installedImageServices = services;
}

ImageServices* InstalledImageServices()
{
    return installedImageServices;
}
}  // namespace pluginsdk

ImageWrapper::ImageWrapper(std::string path, bool canvasLoad, bool imguiLoad)
{
    if (pluginsdk::ImageServices* services = pluginsdk::InstalledImageServices()) image_ = services->OpenImage(path);
    if (canvasLoad || imguiLoad) LoadForCanvas();
}

bool ImageWrapper::LoadForCanvas()
{
    if (!loaded_ && image_) loaded_ = image_->Load();
    return loaded_;
}

bool ImageWrapper::LoadForImGui()
{
    return LoadForCanvas();
}

void* ImageWrapper::GetImGuiTex()
{
    return loaded_ ? image_->TextureHandle() : nullptr;
}

Vector2F ImageWrapper::GetSizeF()
{
    if (!loaded_) return {};
    return {image_->Width(), image_->Height()};
}
