#pragma once

#include <memory>
#include <string>

#include "pluginsdk/HostServices.h"

struct Vector2F {
    float X = 0.0f;
    float Y = 0.0f;
};

// A picture file, by a path relative to the game folder. Until it is
// loaded, and when the file is missing or unreadable, its texture is null and
// its size 0 by 0. The plugin owns the wrapper; one load serves both the
// canvas and Dear ImGui.
class ImageWrapper {
public:
    // Game thread. Opens the path through the installed image service (without one the image stays empty) and,
    // if canvasLoad or imguiLoad is set, loads it at once.
    explicit ImageWrapper(std::string path, bool canvasLoad = false, bool imguiLoad = false);

    // Game thread. Reads the file now unless it is loaded; true once loaded. A failed read is retried next call.
    bool LoadForCanvas();
    // Game thread. The same load as LoadForCanvas.
    bool LoadForImGui();
    // Game thread. The texture for ImGui::Image, owned by the host and not to be freed; null until loaded.
    void* GetImGuiTex();
    // Game thread. The size in pixels; 0 by 0 until loaded.
    Vector2F GetSizeF();
    // Any thread; asks nothing. Whether a load succeeded.
    bool IsLoadedForCanvas() const { return loaded_; }

private:
    std::shared_ptr<pluginsdk::Image> image_;
    bool loaded_ = false;
};
