#include "InteractiveWindow.h"

#include <GLFW/glfw3.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>

#include <map>

#include "FramebufferPicture.h"
#include "GlTextures.h"
#include "GuiPass.h"

namespace host {

namespace {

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

}  // namespace

std::string GameKeyName(int glfwKey)
{
    if (glfwKey >= GLFW_KEY_A && glfwKey <= GLFW_KEY_Z) return std::string(1, static_cast<char>('A' + glfwKey - GLFW_KEY_A));
    if (glfwKey >= GLFW_KEY_F1 && glfwKey <= GLFW_KEY_F24) return "F" + std::to_string(glfwKey - GLFW_KEY_F1 + 1);
    static const std::map<int, const char*> names = {
        {GLFW_KEY_0, "zero"}, {GLFW_KEY_1, "one"}, {GLFW_KEY_2, "two"}, {GLFW_KEY_3, "three"}, {GLFW_KEY_4, "four"},
        {GLFW_KEY_5, "five"}, {GLFW_KEY_6, "six"}, {GLFW_KEY_7, "seven"}, {GLFW_KEY_8, "eight"}, {GLFW_KEY_9, "nine"},
        {GLFW_KEY_ESCAPE, "Escape"}, {GLFW_KEY_TAB, "Tab"}, {GLFW_KEY_GRAVE_ACCENT, "Tilde"},
        {GLFW_KEY_SCROLL_LOCK, "ScrollLock"}, {GLFW_KEY_PAUSE, "Pause"}, {GLFW_KEY_MINUS, "Underscore"},
        {GLFW_KEY_EQUAL, "Equals"}, {GLFW_KEY_BACKSLASH, "Backslash"}, {GLFW_KEY_LEFT_BRACKET, "LeftBracket"},
        {GLFW_KEY_RIGHT_BRACKET, "RightBracket"}, {GLFW_KEY_ENTER, "Enter"}, {GLFW_KEY_CAPS_LOCK, "CapsLock"},
        {GLFW_KEY_SEMICOLON, "Semicolon"}, {GLFW_KEY_APOSTROPHE, "Quote"}, {GLFW_KEY_LEFT_SHIFT, "LeftShift"},
        {GLFW_KEY_COMMA, "Comma"}, {GLFW_KEY_PERIOD, "Period"}, {GLFW_KEY_SLASH, "Slash"},
        {GLFW_KEY_RIGHT_SHIFT, "RightShift"}, {GLFW_KEY_LEFT_CONTROL, "LeftControl"}, {GLFW_KEY_LEFT_ALT, "LeftAlt"},
        {GLFW_KEY_SPACE, "SpaceBar"}, {GLFW_KEY_RIGHT_ALT, "RightAlt"}, {GLFW_KEY_RIGHT_CONTROL, "RightControl"},
        {GLFW_KEY_LEFT, "Left"}, {GLFW_KEY_UP, "Up"}, {GLFW_KEY_DOWN, "Down"}, {GLFW_KEY_RIGHT, "Right"},
        {GLFW_KEY_HOME, "Home"}, {GLFW_KEY_END, "End"}, {GLFW_KEY_INSERT, "Insert"}, {GLFW_KEY_PAGE_UP, "PageUp"},
        {GLFW_KEY_DELETE, "Delete"}, {GLFW_KEY_PAGE_DOWN, "PageDown"}, {GLFW_KEY_NUM_LOCK, "NumLock"},
        {GLFW_KEY_KP_DIVIDE, "Divide"}, {GLFW_KEY_KP_MULTIPLY, "Multiply"}, {GLFW_KEY_KP_SUBTRACT, "Subtract"},
        {GLFW_KEY_KP_ADD, "Add"}, {GLFW_KEY_KP_DECIMAL, "Decimal"}, {GLFW_KEY_BACKSPACE, "BackSpace"},
        {GLFW_KEY_KP_0, "NumPadZero"}, {GLFW_KEY_KP_1, "NumPadOne"}, {GLFW_KEY_KP_2, "NumPadTwo"},
        {GLFW_KEY_KP_3, "NumPadThree"}, {GLFW_KEY_KP_4, "NumPadFour"}, {GLFW_KEY_KP_5, "NumPadFive"},
        {GLFW_KEY_KP_6, "NumPadSix"}, {GLFW_KEY_KP_7, "NumPadSeven"}, {GLFW_KEY_KP_8, "NumPadEight"},
        {GLFW_KEY_KP_9, "NumPadNine"},
    };
    const auto found = names.find(glfwKey);
    return found == names.end() ? std::string() : found->second;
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
        glfwSetKeyCallback(window, OnKey);  // before the back end, which chains to it
        ImGui::SetCurrentContext(gui.Context());
        ImGui_ImplGlfw_InitForOpenGL(window, true);
        ImGui_ImplOpenGL3_Init("#version 130");
        gui.platformNewFrame = [] {
            ImGui_ImplOpenGL3_NewFrame();
            ImGui_ImplGlfw_NewFrame();
        };
        host.SetMenuOpen(kSettingsMenu, true);
        if (!host.match.InGame()) host.match.Start(3);

        double lastTick = glfwGetTime();
        for (int frame = 0; !glfwWindowShouldClose(window) && (maxFrames <= 0 || frame < maxFrames); ++frame) {
            glfwPollEvents();
            // The host's clock runs in ticks of real time.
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
