#pragma once
// Pictures loaded for modules (TGA and the other formats stb_image reads),
// by paths relative to the game folder. Each picture gets a texture handle
// for Dear ImGui; a renderer that draws them turns handles into textures.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Record.h"
#include "pluginsdk/HostServices.h"

namespace host {

struct Picture {
    std::string path;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4
};

class ImageStore : public pluginsdk::ImageServices {
public:
    ImageStore(std::filesystem::path gameFolder, Record& record);

    std::shared_ptr<pluginsdk::Image> OpenImage(const std::string& path) override;

    // Reads a picture, once per path; null with an error text when the file
    // is missing or broken (a later call tries again).
    std::shared_ptr<const Picture> Read(const std::string& path, std::string* error);

    // Turns a picture into the renderer's texture. Without a renderer the
    // handle is the picture's own address: unique, non-null, never drawn.
    // A new maker (a renderer starting after a headless GUI ran) makes every
    // texture afresh: the handles made before are not its own.
    using TextureMaker = std::function<void*(const Picture&)>;
    void SetTextureMaker(TextureMaker maker)
    {
        textureMaker_ = std::move(maker);
        textures_.clear();
    }
    void* TextureFor(const std::shared_ptr<const Picture>& picture);
    // The texture made for the picture read from path; null when none was.
    const void* TextureMadeFor(const std::string& path) const;

    // Named toast textures.
    void SetToastTexture(const std::string& name, std::shared_ptr<const Picture> picture);
    std::shared_ptr<const Picture> ToastTexture(const std::string& name) const;

    const std::filesystem::path& GameFolder() const { return gameFolder_; }

private:
    std::filesystem::path gameFolder_;
    Record& record_;
    TextureMaker textureMaker_;
    std::map<std::string, std::shared_ptr<const Picture>> pictures_;  // kept for the store's life
    std::map<const Picture*, void*> textures_;
    std::map<std::string, std::shared_ptr<const Picture>> toastTextures_;
};

}  // namespace host
