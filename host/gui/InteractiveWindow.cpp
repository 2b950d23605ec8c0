#include "InteractiveWindow.h"

#include <GLFW/glfw3.h>
#include <imgui_impl_opengl3.h>

#include <cmath>
#include <csignal>
#include <cstdio>

#include "Text.h"
#include "FramebufferPicture.h"
#include "GlTextures.h"
#include "GuiPass.h"

namespace host {

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// How far the game clock may fall behind real time before the game slows.
constexpr std::int64_t kMostBehindMicros = 250000;

volatile std::sig_atomic_t closeRequested = 0;

ScriptRunner* Runner(GLFWwindow* window)
{
    return static_cast<ScriptRunner*>(glfwGetWindowUserPointer(window));
}

// The one input path: an event becomes the line a script would give.
void Send(GLFWwindow* window, const std::string& line)
{
    if (ScriptRunner* runner = Runner(window)) runner->RunLine(line);
}

// GLFW numbers the buttons as the input lines do: left, right, middle, and
// the two thumb buttons.
static_assert(GLFW_MOUSE_BUTTON_LEFT == 0 && GLFW_MOUSE_BUTTON_RIGHT == 1 && GLFW_MOUSE_BUTTON_MIDDLE == 2 &&
              GLFW_MOUSE_BUTTON_4 == 3 && GLFW_MOUSE_BUTTON_5 == 4 && kMouseButtonCount == 5);

// The input lines' name of a window's mouse button, null for one they lack.
const char* ButtonName(int glfwButton)
{
    return glfwButton >= 0 && glfwButton < kMouseButtonCount ? kMouseButtons[glfwButton].line : nullptr;
}

void OnKey(GLFWwindow* window, int key, int /*scancode*/, int action, int /*mods*/)
{
    if (action == GLFW_REPEAT) return;
    const std::string name = GameKeyName(key);
    if (!name.empty()) Send(window, (action == GLFW_PRESS ? "hold " : "release ") + name);
}

std::string Utf8(unsigned int codepoint)
{
    std::string text;
    if (codepoint < 0x80) {
        text += static_cast<char>(codepoint);
    } else if (codepoint < 0x800) {
        text += static_cast<char>(0xC0 | (codepoint >> 6));
        text += static_cast<char>(0x80 | (codepoint & 0x3F));
    } else if (codepoint < 0x10000) {
        text += static_cast<char>(0xE0 | (codepoint >> 12));
        text += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codepoint & 0x3F));
    } else if (codepoint < 0x110000) {
        text += static_cast<char>(0xF0 | (codepoint >> 18));
        text += static_cast<char>(0x80 | ((codepoint >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codepoint & 0x3F));
    }
    return text;
}

void OnChar(GLFWwindow* window, unsigned int codepoint)
{
    const std::string text = Utf8(codepoint);
    if (!text.empty()) Send(window, "type " + QuoteText(text));
}

void OnCursor(GLFWwindow* window, double x, double y)
{
    Send(window, PositionLine("pointer", static_cast<float>(x), static_cast<float>(y)));
}

// Where the pointer is is asked when a button or the wheel comes, as well
// as taken from its own events: the button goes by where the pointer really
// is, and the recording has it there too.
void SyncPointer(GLFWwindow* window)
{
    double x = 0.0;
    double y = 0.0;
    glfwGetCursorPos(window, &x, &y);
    if (!Runner(window)) return;
    GuiPass* gui = Runner(window)->Input().Gui();
    const ImVec2 known = gui ? gui->Pointer() : ImVec2();
    if (!gui || known.x != static_cast<float>(x) || known.y != static_cast<float>(y)) OnCursor(window, x, y);
}

void OnMouseButton(GLFWwindow* window, int button, int action, int /*mods*/)
{
    const char* name = ButtonName(button);
    if (!name) return;
    SyncPointer(window);
    Send(window, std::string("mouse ") + (action == GLFW_PRESS ? "down " : "up ") + name);
}

void OnScroll(GLFWwindow* window, double /*xOffset*/, double yOffset)
{
    if (yOffset == 0.0) return;
    SyncPointer(window);
    Send(window, "wheel " + ScriptNumber(static_cast<float>(yOffset)));
}

}  // namespace

void RequestWindowClose()
{
    closeRequested = 1;
}

void ForwardGamepads(ScriptRunner& runner, Gamepads& gamepads)
{
    for (const std::string& name : gamepads.Poll()) runner.RunLine("pad " + name);
}

bool RunInteractiveWindow(ScriptRunner& runner, int maxFrames, const std::filesystem::path& screenshot,
               const std::function<void()>& afterFrame, std::string* error)
{
    Host& host = runner.GetHost();
    if (!glfwInit()) {
        if (error) *error = "no display for a window";
        return false;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    // The GUI's layout is the display's size: a fixed size keeps a recorded
    // session's clicks where they were.
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(kWidth, kHeight, "Quellor sandbox host", nullptr, nullptr);
    if (!window) {
        glfwTerminate();
        if (error) *error = "the window could not be opened";
        return false;
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);
    UseOpenGlTextures(host);

    bool saved = screenshot.empty();
    GuiPass& gui = runner.Input().StartGui();
    glfwSetWindowUserPointer(window, &runner);
    glfwSetKeyCallback(window, OnKey);
    glfwSetCharCallback(window, OnChar);
    glfwSetCursorPosCallback(window, OnCursor);
    glfwSetMouseButtonCallback(window, OnMouseButton);
    glfwSetScrollCallback(window, OnScroll);
    ImGui::SetCurrentContext(gui.Context());
    ImGui_ImplOpenGL3_Init("#version 130");
    gui.platformNewFrame = [] { ImGui_ImplOpenGL3_NewFrame(); };
    runner.OpenWindowSession();

    Gamepads gamepads;
    double realStart = glfwGetTime();
    const std::int64_t gameStart = host.loop().NowMicros();
    const long firstFrame = host.loop().FramesDrawn();
    long rendered = firstFrame;
    bool announced = false;
    while (!glfwWindowShouldClose(window) && (maxFrames <= 0 || rendered - firstFrame < maxFrames)) {
        // Sleep until the next frame is due in real time, or input comes.
        const double due = realStart + static_cast<double>(host.loop().NextFrameMicros() - gameStart) * 1e-6;
        const double early = due - glfwGetTime();
        if (early > 0.0) glfwWaitEventsTimeout(early);
        glfwPollEvents();
        if (closeRequested) glfwSetWindowShouldClose(window, GLFW_TRUE);
        ForwardGamepads(runner, gamepads);
        // The game's clock follows real time: the loop runs every tick and
        // frame due by now.
        const auto realMicros = static_cast<std::int64_t>(std::llround((glfwGetTime() - realStart) * 1e6));
        std::int64_t behind = gameStart + realMicros - host.loop().NowMicros();
        if (behind > kMostBehindMicros) {
            // A machine too slow for the display rate (or a stall) slows the
            // game rather than piling up frames it can never catch up with.
            realStart += static_cast<double>(behind - kMostBehindMicros) * 1e-6;
            behind = kMostBehindMicros;
        }
        runner.Input().PassTime(behind);
        if (host.loop().FramesDrawn() == rendered) continue;
        rendered = host.loop().FramesDrawn();

        ImGui::SetCurrentContext(gui.Context());
        int width = 0;
        int height = 0;
        glfwGetFramebufferSize(window, &width, &height);
        gui.IO().DisplayFramebufferScale = ImVec2(static_cast<float>(width) / kWidth, static_cast<float>(height) / kHeight);
        glViewport(0, 0, width, height);
        glClearColor(0.18f, 0.22f, 0.28f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        if (!screenshot.empty() &&
            ((maxFrames > 0 && rendered - firstFrame >= maxFrames) || glfwWindowShouldClose(window)))
            saved = WriteFramebufferPng(width, height, screenshot.string(), error);
        glfwSwapBuffers(window);
        if (afterFrame) afterFrame();
        // Once a couple of frames have laid out the windows, the player can
        // use them. Said beside the transcript, which it is not part of.
        if (!announced && rendered - firstFrame >= 3) {
            std::fprintf(stderr, "window    the window is up\n");
            announced = true;
        }
    }
    ImGui::SetCurrentContext(gui.Context());
    ImGui_ImplOpenGL3_Shutdown();
    gui.platformNewFrame = nullptr;
    glfwSetWindowUserPointer(window, nullptr);
    glfwDestroyWindow(window);
    glfwTerminate();
    return saved;
}

}  // namespace host
