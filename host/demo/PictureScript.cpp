#include "PictureScript.h"

#include "HeadlessRenderer.h"
#include "QuellorPage.h"

namespace host {

std::vector<std::filesystem::path> RenderPictures(Host& host, const std::filesystem::path& folder, std::string* error)
{
    std::unique_ptr<HeadlessRenderer> renderer = HeadlessRenderer::Create(host, 1280, 720, error);
    if (!renderer) return {};
    std::filesystem::create_directories(folder);
    GuiDriver& gui = renderer->Gui();
    std::vector<std::filesystem::path> written;
    const auto save = [&](const char* name) {
        const std::filesystem::path file = folder / name;
        if (!renderer->SavePicture(file.string(), error)) return false;
        written.push_back(file);
        return true;
    };

    host.SetMenuOpen(kSettingsMenu, true);
    gui.Frames(3);
    if (!save("settings-page.png")) return {};

    gui.Click(demo::QuellorPage(gui.Pass()).KeyCombo());
    gui.TypeText("left");
    gui.Frames(2);
    if (!save("key-list-left.png")) return {};
    gui.PressKey(ImGuiKey_Escape);
    gui.Frames(2);

    gui.Click(demo::QuellorPage(gui.Pass()).SetKeybindButton());
    host.loop.Ticks(1);
    gui.Frames(3);
    if (!save("capture-window.png")) return {};

    host.PressKey("G");
    host.loop.Ticks(1);
    gui.Frames(3);
    if (!save("toast.png")) return {};
    return written;
}

}  // namespace host
