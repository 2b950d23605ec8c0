/*
 * Draws the GUI without a window, into a texture attached to its own framebuffer, and saves it as
 * a picture. Create sets up EGL, then the framebuffer, then the GUI and its OpenGL back end, each
 * needing the one before. SavePicture draws the last finished frame again and advances nothing.
 * The destructor takes things down in reverse, while the context is still current.
 */
#define GL_GLEXT_PROTOTYPES
#include "HeadlessRenderer.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <imgui_impl_opengl3.h>
#include "FramebufferPicture.h"
#include "GlTextures.h"

namespace host {

// The empty defaults mark what has not been made yet, so the destructor can clean up after a
// Create that stopped at any step.
struct HeadlessRenderer::Egl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    GLuint framebuffer = 0;
    GLuint colour = 0;
    bool backendReady = false;
};

namespace {

EGLDisplay OpenSurfacelessDisplay()
{
    // An extension function, so it is looked up at run time and may be absent; the default display
    // is then the fallback.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay) {
        EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display != EGL_NO_DISPLAY) return display;
    }
    return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

}  // namespace

std::unique_ptr<HeadlessRenderer> HeadlessRenderer::Create(PlayerInput& input, int width, int height,
                                                           std::string* error)
{
    const auto fail = [&](const char* reason) -> std::unique_ptr<HeadlessRenderer> {
        if (error) *error = reason;
        return nullptr;
    };
    // Owned from the start: each return through fail destroys it, and the destructor releases
    // whatever had been made by then.
    std::unique_ptr<HeadlessRenderer> renderer(new HeadlessRenderer());
    renderer->egl_ = std::make_unique<Egl>();
    renderer->width_ = width;
    renderer->height_ = height;
    Egl& egl = *renderer->egl_;

    egl.display = OpenSurfacelessDisplay();
    if (egl.display == EGL_NO_DISPLAY || !eglInitialize(egl.display, nullptr, nullptr)) return fail("no EGL display");
    if (!eglBindAPI(EGL_OPENGL_API)) return fail("EGL has no desktop OpenGL");
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    // The call can succeed and still find no match, so the count is tested too.
    if (!eglChooseConfig(egl.display, configAttributes, &config, 1, &configs) || configs == 0)
        return fail("no EGL configuration for OpenGL");
    egl.context = eglCreateContext(egl.display, config, EGL_NO_CONTEXT, nullptr);
    if (egl.context == EGL_NO_CONTEXT) return fail("no OpenGL context");
    // With no surface there is no default framebuffer to draw on, hence the texture and
    // framebuffer made below.
    if (!eglMakeCurrent(egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, egl.context))
        return fail("the OpenGL context cannot be made current without a surface");

    glGenTextures(1, &egl.colour);
    glBindTexture(GL_TEXTURE_2D, egl.colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &egl.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, egl.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, egl.colour, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return fail("incomplete framebuffer");

    renderer->gui_ = &input.StartGui();
    UseOpenGlTextures(renderer->gui_->GetHost());
    renderer->gui_->IO().DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    if (!ImGui_ImplOpenGL3_Init("#version 130")) return fail("the OpenGL 3 renderer did not start");
    // Set only once the back end has started, as the destructor uses gui_ and shuts the back end
    // down on the strength of it.
    egl.backendReady = true;
    renderer->gui_->platformNewFrame = [] { ImGui_ImplOpenGL3_NewFrame(); };
    return renderer;
}

HeadlessRenderer::~HeadlessRenderer()
{
    if (egl_ && egl_->backendReady) {
        ImGui::SetCurrentContext(gui_->Context());
        ImGui_ImplOpenGL3_Shutdown();
        // The GUI belongs to the player's input and can outlive this renderer, so it must not go
        // on calling a back end that has been shut down.
        gui_->platformNewFrame = nullptr;
    }
    if (!egl_) return;
    if (egl_->framebuffer) glDeleteFramebuffers(1, &egl_->framebuffer);
    if (egl_->colour) glDeleteTextures(1, &egl_->colour);
    if (egl_->display != EGL_NO_DISPLAY) {
        eglMakeCurrent(egl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (egl_->context != EGL_NO_CONTEXT) eglDestroyContext(egl_->display, egl_->context);
        eglTerminate(egl_->display);
    }
}

bool HeadlessRenderer::SavePicture(const std::string& file, std::string* error)
{
    ImGui::SetCurrentContext(gui_->Context());
    // Dear ImGui has no draw data until a frame has been rendered, nor between the start of a new
    // frame and its rendering.
    if (!ImGui::GetDrawData()) {
        if (error) *error = "no frame drawn yet";
        return false;
    }
    // Stays bound after drawing, because WriteFramebufferPng reads from whichever framebuffer is
    // current.
    glBindFramebuffer(GL_FRAMEBUFFER, egl_->framebuffer);
    glViewport(0, 0, width_, height_);
    glClearColor(0.18f, 0.22f, 0.28f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    return WriteFramebufferPng(width_, height_, file, error);
}

}  // namespace host
