#include "InteractiveWindow.h"

#include <GLFW/glfw3.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>

#include <csignal>

#include "FramebufferPicture.h"
#include "GlTextures.h"
#include "GuiPass.h"

namespace host {

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

volatile std::sig_atomic_t closeRequested = 0;

struct WindowState {
    Host* host = nullptr;
    GuiPass* gui = nullptr;
};

void OnKey(GLFWwindow* window, int key, int /*scancode*/, int action, int /*mods*/)
{
    auto* state = static_cast<WindowState*>(glfwGetWindowUserPointer(window));
    if (action != GLFW_PRESS || !state) return;
    // Typing into a text field stays in the GUI; every other key is the game's.
    if (state->gui->IO().WantTextInput) return;
    const std::string name = GameKeyName(key);
    if (!name.empty()) state->host->PressKey(name);
}

// Mouse buttons and the wheel on the game view, outside every GUI window,
// are the game's; on a GUI window they stay in the GUI. Where the pointer is
// is asked when the event comes, not taken from the last frame, which may
// predate a move in the same batch of events.
bool MouseIsOnGui(GLFWwindow* window, const WindowState& state)
{
    double x = 0.0;
    double y = 0.0;
    glfwGetCursorPos(window, &x, &y);
    return state.gui->MouseIsOnGui(ImVec2(static_cast<float>(x), static_cast<float>(y)));
}

void OnMouseButton(GLFWwindow* window, int button, int action, int /*mods*/)
{
    auto* state = static_cast<WindowState*>(glfwGetWindowUserPointer(window));
    if (action != GLFW_PRESS || !state || MouseIsOnGui(window, *state)) return;
    const std::string name = GameMouseButtonName(button);
    if (!name.empty()) state->host->PressKey(name);
}

void OnScroll(GLFWwindow* window, double /*xOffset*/, double yOffset)
{
    auto* state = static_cast<WindowState*>(glfwGetWindowUserPointer(window));
    if (!state || MouseIsOnGui(window, *state)) return;
    const std::string name = GameScrollName(yOffset);
    if (!name.empty()) state->host->PressKey(name);
}

}  // namespace

void RequestWindowClose()
{
    closeRequested = 1;
}

void ForwardGamepads(Host& host, Gamepads& gamepads)
{
    for (const std::string& name : gamepads.Poll()) host.PressKey(name);
}

bool RunInteractiveWindow(Host& host, int maxFrames, const std::string& screenshot, std::string* error)
{
    if (!glfwInit()) {
        if (error) *error = "no display for a window";
        return false;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    GLFWwindow* window = glfwCreateWindow(1280, 720, "Quellor sandbox host", nullptr, nullptr);
    if (!window) {
        glfwTerminate();
        if (error) *error = "the window could not be opened";
        return false;
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);
    UseOpenGlTextures(host.images);

    bool saved = screenshot.empty();
    {
        GuiPass gui(host);
        gui.showControlPanel = true;
        WindowState state{&host, &gui};
        glfwSetWindowUserPointer(window, &state);
        // Before the back end, which chains to them.
        glfwSetKeyCallback(window, OnKey);
        glfwSetMouseButtonCallback(window, OnMouseButton);
        glfwSetScrollCallback(window, OnScroll);
        ImGui::SetCurrentContext(gui.Context());
        ImGui_ImplGlfw_InitForOpenGL(window, true);
        ImGui_ImplOpenGL3_Init("#version 130");
        gui.platformNewFrame = [] {
            ImGui_ImplOpenGL3_NewFrame();
            ImGui_ImplGlfw_NewFrame();
        };
        host.SetMenuOpen(kSettingsMenu, true);
        if (!host.match.InGame()) host.match.Start(3);

        Gamepads gamepads;
        double lastTick = glfwGetTime();
        double nextFrame = lastTick;
        for (int frame = 0; !glfwWindowShouldClose(window) && (maxFrames <= 0 || frame < maxFrames); ++frame) {
            // Frames at the display rate, also where no display paces them.
            nextFrame += kFrameSeconds;
            const double early = nextFrame - glfwGetTime();
            if (early > 0.0) glfwWaitEventsTimeout(early);
            else nextFrame = glfwGetTime();
            glfwPollEvents();
            if (closeRequested) glfwSetWindowShouldClose(window, GLFW_TRUE);
            ForwardGamepads(host, gamepads);
            // The game's clock runs in ticks of real time, between the frames.
            while (glfwGetTime() - lastTick >= host.Options().game.tickSeconds) {
                host.game.Tick();
                lastTick += host.Options().game.tickSeconds;
            }
            gui.Frame(gui.IO().DeltaTime);
            int width = 0;
            int height = 0;
            glfwGetFramebufferSize(window, &width, &height);
            glViewport(0, 0, width, height);
            glClearColor(0.18f, 0.22f, 0.28f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
            if (!screenshot.empty() && (frame + 1 == maxFrames || glfwWindowShouldClose(window)))
                saved = WriteFramebufferPng(width, height, screenshot, error);
            glfwSwapBuffers(window);
            // Once a couple of frames have laid out the windows, the player can use them.
            if (frame == 2) host.record.Add(RecordKind::Menu, "", "the window is up", "window");
        }
        ImGui::SetCurrentContext(gui.Context());
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplGlfw_Shutdown();
    }
    glfwDestroyWindow(window);
    glfwTerminate();
    return saved;
}

}  // namespace host
