/*
 * Plays a fixed sequence of script lines and saves a picture after each stage, all with one
 * off-screen renderer. Each stage starts from the screen the one before it left, so the order of
 * the lines matters. Click positions are worked out from the page as last drawn, which is why
 * frames run before each of them. The first failure ends the sequence with an empty list, though
 * pictures already saved stay in the folder.
 */
#include "PictureScript.h"

#include "HeadlessRenderer.h"
#include "QuellorPage.h"

namespace host {

std::vector<std::filesystem::path> RenderPictures(ScriptRunner& runner, const std::filesystem::path& folder,
                                                  std::string* error)
{
    std::unique_ptr<HeadlessRenderer> renderer = HeadlessRenderer::Create(runner.Input(), 1280, 720, error);
    if (!renderer) return {};
    std::filesystem::create_directories(folder);
    // Gui() can be dereferenced here because HeadlessRenderer::Create has started the GUI.
    const GuiPass& gui = *runner.Input().Gui();
    std::vector<std::filesystem::path> written;
    const auto play = [&](const std::vector<std::string>& lines) {
        for (const std::string& line : lines) runner.RunLine(line);
    };
    const auto clickLine = [](ImVec2 at) { return PositionLine("click", at.x, at.y); };
    const auto save = [&](const char* name) {
        const std::filesystem::path file = folder / name;
        if (!renderer->SavePicture(file.string(), error)) return false;
        written.push_back(file);
        return true;
    };

    play({"openmenu settings", "frame 3"});
    if (!save("settings-page.png")) return {};

    play({clickLine(demo::QuellorPage(gui).KeyCombo()), "frame 2", "type left", "frame 2"});
    if (!save("key-list-left.png")) return {};
    // Closes the key list, so that the next click reaches the button and not the open list.
    play({"press Escape", "frame 2"});

    play({clickLine(demo::QuellorPage(gui).SetKeybindButton()), "frame 2", "tick 1", "frame 3"});
    if (!save("capture-window.png")) return {};

    play({"key G", "tick 1", "frame 3"});
    if (!save("toast.png")) return {};
    return written;
}

}  // namespace host
