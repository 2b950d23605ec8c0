#pragma once

#include <memory>
#include <string>

#include "pluginsdk/HostServices.h"

struct Vector2F {
    float X = 0.0f;
    float Y = 0.0f;
};

// A picture file, by a path relative to the game's working directory. Until
// it is loaded, and when the file is missing or unreadable, its texture is
// null and its size 0 by 0.
class ImageWrapper {
public:
    explicit ImageWrapper(std::string path, bool canvasLoad = false, bool imguiLoad = false);

    bool LoadForCanvas();
    bool LoadForImGui();
    void* GetImGuiTex();
    Vector2F GetSizeF();
    bool IsLoadedForCanvas() const { return loaded_; }

private:
    std::shared_ptr<pluginsdk::Image> image_;
    bool loaded_ = false;
};
