/*
 * Decodes image files under the game folder into RGBA pixels, keeps them by path and gives out a
 * texture handle for each. OpenImage reads nothing: the image it returns goes back to the store on
 * Load and when asked for its texture, so the store must outlive it. Read fills pictures_, and
 * TextureFor fills textures_, keyed by the picture's address; that address stays valid for
 * pictures from Read because pictures_ drops no entry.
 */
#include "ImageStore.h"

#include <stb_image.h>

#include <utility>

#include "FileSystem.h"

namespace host {

namespace {

class StoredImage : public pluginsdk::Image {
public:
    StoredImage(ImageStore& store, std::string path) : store_(store), path_(std::move(path)) {}

    bool Load() override
    {
        // A failed read leaves picture_ null, so the next Load tries again; after a success the
        // store is not asked any more.
        if (!picture_) picture_ = store_.Read(path_, nullptr);
        return picture_ != nullptr;
    }
    // The handle is asked for each time and not kept here, so it follows a change of texture
    // maker.
    void* TextureHandle() override { return picture_ ? store_.TextureFor(picture_) : nullptr; }
    float Width() override { return picture_ ? static_cast<float>(picture_->width) : 0.0f; }
    float Height() override { return picture_ ? static_cast<float>(picture_->height) : 0.0f; }

private:
    ImageStore& store_;
    std::string path_;
    std::shared_ptr<const Picture> picture_;
};

}  // namespace

ImageStore::ImageStore(std::filesystem::path gameFolder, Record& record)
    : gameFolder_(std::move(gameFolder)), record_(record)
{
}

std::shared_ptr<pluginsdk::Image> ImageStore::OpenImage(const std::string& path)
{
    return std::make_shared<StoredImage>(*this, path);
}

std::shared_ptr<const Picture> ImageStore::Read(const std::string& path, std::string* error)
{
    // The key is the path as spelled: two spellings of one file are read and kept separately. A
    // hit adds nothing to the record.
    if (const auto cached = pictures_.find(path); cached != pictures_.end()) return cached->second;
    const std::filesystem::path file = gameFolder_ / std::filesystem::u8path(path);  // module texts are UTF-8
    int width = 0;
    int height = 0;
    int channels = 0;
    // Read as bytes, in one read, as every file the host reads (a regular
    // file, bounded), and decoded from memory, so that the file is opened by
    // its path as the platform names it (wide on Windows), whatever the game
    // folder's characters.
    std::string bytes;
    bool missing = false;
    std::string readError;
    const bool read = FileSystem().Read(file, bytes, missing, readError);
    stbi_uc* pixels = nullptr;
    if (read)
        pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                                       &width, &height, &channels, 4);
    if (!pixels) {
        // The decoder's reason is asked for only when it ran on this file; otherwise it could be
        // that of an earlier picture.
        const char* failure = !read ? nullptr : stbi_failure_reason();
        const std::string reason =
            path + ": " + (!read ? (missing ? std::string("cannot open the file") : readError)
                                 : std::string(failure ? failure : "unreadable"));
        record_.Add(RecordKind::Image, "", "could not load " + reason, path);
        if (error) *error = reason;
        return nullptr;
    }
    auto picture = std::make_shared<Picture>();
    picture->path = path;
    picture->width = width;
    picture->height = height;
    // The 4 matches the channel count asked of the decoder, whatever the file has: 2x3 pixels give
    // 24 bytes.
    picture->rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(pixels);
    record_.Add(RecordKind::Image, "", "loaded " + path + " (" + std::to_string(width) + "x" + std::to_string(height) + ")",
                path);
    pictures_[path] = picture;
    return picture;
}

void* ImageStore::TextureFor(const std::shared_ptr<const Picture>& picture)
{
    // The reference is to the map's own entry, so the handle made below is stored by assigning it.
    void*& texture = textures_[picture.get()];
    if (!texture) texture = textureMaker_ ? textureMaker_(*picture) : const_cast<Picture*>(picture.get());
    return texture;
}

const void* ImageStore::TextureMadeFor(const std::string& path) const
{
    const auto picture = pictures_.find(path);
    if (picture == pictures_.end()) return nullptr;
    const auto texture = textures_.find(picture->second.get());
    return texture == textures_.end() ? nullptr : texture->second;
}

void ImageStore::SetToastTexture(const std::string& name, std::shared_ptr<const Picture> picture)
{
    toastTextures_[name] = std::move(picture);
}

std::shared_ptr<const Picture> ImageStore::ToastTexture(const std::string& name) const
{
    const auto found = toastTextures_.find(name);
    return found == toastTextures_.end() ? nullptr : found->second;
}

}  // namespace host
