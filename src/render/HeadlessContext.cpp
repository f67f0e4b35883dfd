/*
 * Creates an offscreen desktop OpenGL context through EGL's surfaceless platform and gives it a
 * colour and depth framebuffer object to draw into and read back. One EGL display is opened under
 * a lock on first use and reused by every later context. Create runs a fixed sequence: acquire the
 * display, bind the OpenGL API, pick a config if one is needed, create and make current the
 * context, load the framebuffer functions, then build the buffers. Any failure at a step tears
 * down what exists through TImpl::Destroy, which the destructor also calls. Resize swaps the
 * buffer set in place and falls back to the old size.
 */
#include "render/HeadlessContext.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

namespace {

// The surfaceless display is shared by every headless context of the process and never
// terminated: eglTerminate would end the other contexts, and unloading the driver strands
// what it allocated.
struct TSharedDisplay
{
    std::mutex Lock;
    EGLDisplay Display = EGL_NO_DISPLAY;
};

// A function-local static, so its construction is thread-safe and happens on first use.
TSharedDisplay& SharedDisplay()
{
    static TSharedDisplay shared;
    return shared;
}

// Matches whole space-separated names only. For "EGL_A EGL_B" and "EGL_B", the first token "EGL_A"
// fails, the prefix up to and including the space is dropped, and the last token matches. A name
// that is only the start of a longer token never matches.
bool HasExtension(const char* list, std::string_view name)
{
    if (list == nullptr)
        return false;
    std::string_view rest(list);
    while (!rest.empty())
    {
        const size_t end = rest.find(' ');
        if (rest.substr(0, end) == name)
            return true;
        // The last token has no trailing space, so find returns npos and the loop must stop here
        // instead of removing past the end.
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return false;
}

// eglGetError reports the last EGL error of the calling thread and resets it, so this must be
// called right after the failing EGL call. The code is printed in hexadecimal with at least four
// digits.
std::string EglErrorText(const char* what)
{
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
    return std::string(what) + " (EGL error " + code + ")";
}

// Runs under the shared lock, so concurrent first calls initialise only one display. A failure
// stores nothing in the shared slot, and the next call tries again from the start. error is
// written only on failure.
EGLDisplay AcquireDisplay(std::string& error)
{
    TSharedDisplay& shared = SharedDisplay();
    std::lock_guard<std::mutex> guard(shared.Lock);
    if (shared.Display != EGL_NO_DISPLAY)
        return shared.Display;
    // Querying EGL_NO_DISPLAY returns the client extensions, which must list the surfaceless
    // platform before a display of it can be asked for.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless"))
    {
        error = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)";
        return EGL_NO_DISPLAY;
    }
    const auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr)
    {
        error = "eglGetPlatformDisplayEXT is missing";
        return EGL_NO_DISPLAY;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY)
    {
        error = EglErrorText("no surfaceless EGL display");
        return EGL_NO_DISPLAY;
    }
    EGLint major = 0;
    EGLint minor = 0;
    if (!eglInitialize(display, &major, &minor))
    {
        error = EglErrorText("eglInitialize failed");
        return EGL_NO_DISPLAY;
    }
    // Published only after eglInitialize succeeds, so every later caller gets an initialised
    // display.
    shared.Display = display;
    return display;
}

// Looks up the core name first and then the EXT name. The result is null when neither resolves,
// which LoadFramebufferProcs checks.
template <typename F>
F LoadProc(const char* core, const char* extension)
{
    auto proc = eglGetProcAddress(core);
    if (proc == nullptr)
        proc = eglGetProcAddress(extension);
    return reinterpret_cast<F>(proc);
}

} // namespace

// Holds the EGL handles, the three GL object names and the framebuffer entry points. A name of 0
// means no object. The function pointers stay null until LoadFramebufferProcs runs with this
// context current.
struct TTolmoHeadlessContext::TImpl
{
    EGLDisplay Display = EGL_NO_DISPLAY;
    EGLContext Context = EGL_NO_CONTEXT;
    GLuint Framebuffer = 0;
    GLuint ColourBuffer = 0;
    GLuint DepthBuffer = 0;

    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
    PFNGLGENRENDERBUFFERSPROC GenRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC BindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;

    // Stores whatever it finds, but succeeds only if all nine functions resolved.
    bool LoadFramebufferProcs()
    {
        GenFramebuffers = LoadProc<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers", "glGenFramebuffersEXT");
        DeleteFramebuffers =
            LoadProc<PFNGLDELETEFRAMEBUFFERSPROC>("glDeleteFramebuffers", "glDeleteFramebuffersEXT");
        BindFramebuffer = LoadProc<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer", "glBindFramebufferEXT");
        GenRenderbuffers = LoadProc<PFNGLGENRENDERBUFFERSPROC>("glGenRenderbuffers", "glGenRenderbuffersEXT");
        DeleteRenderbuffers =
            LoadProc<PFNGLDELETERENDERBUFFERSPROC>("glDeleteRenderbuffers", "glDeleteRenderbuffersEXT");
        BindRenderbuffer = LoadProc<PFNGLBINDRENDERBUFFERPROC>("glBindRenderbuffer", "glBindRenderbufferEXT");
        RenderbufferStorage =
            LoadProc<PFNGLRENDERBUFFERSTORAGEPROC>("glRenderbufferStorage", "glRenderbufferStorageEXT");
        FramebufferRenderbuffer = LoadProc<PFNGLFRAMEBUFFERRENDERBUFFERPROC>("glFramebufferRenderbuffer",
                                                                             "glFramebufferRenderbufferEXT");
        CheckFramebufferStatus = LoadProc<PFNGLCHECKFRAMEBUFFERSTATUSPROC>("glCheckFramebufferStatus",
                                                                           "glCheckFramebufferStatusEXT");
        return GenFramebuffers && DeleteFramebuffers && BindFramebuffer && GenRenderbuffers
               && DeleteRenderbuffers && BindRenderbuffer && RenderbufferStorage
               && FramebufferRenderbuffer && CheckFramebufferStatus;
    }

    // Unbinds first so the framebuffer is not deleted while it is the bound target. If loading
    // stopped partway, the names are still 0 and DeleteSet calls nothing.
    void DeleteBuffers()
    {
        // Nothing was made before the framebuffer functions were found.
        if (!BindFramebuffer)
            return;
        BindFramebuffer(GL_FRAMEBUFFER, 0);
        DeleteSet(Framebuffer, ColourBuffer, DepthBuffer);
    }

    // Skips zero names and resets all three to zero, so a second call, for example from Resize and
    // then Destroy, does nothing.
    void DeleteSet(GLuint& framebuffer, GLuint& colour, GLuint& depth)
    {
        if (framebuffer != 0)
            DeleteFramebuffers(1, &framebuffer);
        if (colour != 0)
            DeleteRenderbuffers(1, &colour);
        if (depth != 0)
            DeleteRenderbuffers(1, &depth);
        framebuffer = colour = depth = 0;
    }

    // Colour and depth buffers of the size, bound for drawing and reading.
    bool MakeBuffers(int width, int height, std::string& error)
    {
        return MakeSet(width, height, Framebuffer, ColourBuffer, DepthBuffer, error);
    }

    bool MakeSet(int width, int height, GLuint& framebuffer, GLuint& colour, GLuint& depth, std::string& error)
    {
        // Clears earlier errors so the glGetError check after the build reports only errors from
        // this sequence.
        while (glGetError() != GL_NO_ERROR)
        {
        }
        GenFramebuffers(1, &framebuffer);
        GenRenderbuffers(1, &colour);
        GenRenderbuffers(1, &depth);
        BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        BindRenderbuffer(GL_RENDERBUFFER, colour);
        // glGetError and the status check below catch a size beyond what the driver can allocate.
        RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        BindRenderbuffer(GL_RENDERBUFFER, depth);
        RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        // Unbinding the renderbuffer leaves only the framebuffer bound as lasting state.
        BindRenderbuffer(GL_RENDERBUFFER, 0);
        const GLenum status = CheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE || glGetError() != GL_NO_ERROR)
        {
            error = "the framebuffer object of " + std::to_string(width) + " x " + std::to_string(height)
                    + " is incomplete";
            // Leaves all three names at zero, so the caller holds no half-built set.
            DeleteSet(framebuffer, colour, depth);
            return false;
        }
        // Directs drawing and glReadPixels to the colour renderbuffer, since the surfaceless
        // context has no default buffer.
        glDrawBuffer(GL_COLOR_ATTACHMENT0);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        return true;
    }

    // Can be called more than once: Context is reset, so a second call only clears Display. The
    // shared display itself is never terminated.
    void Destroy()
    {
        if (Context != EGL_NO_CONTEXT)
        {
            // Another context current on this thread is current again afterwards.
            const EGLDisplay previousDisplay = eglGetCurrentDisplay();
            const EGLContext previous = eglGetCurrentContext();
            const EGLSurface previousDraw = eglGetCurrentSurface(EGL_DRAW);
            const EGLSurface previousRead = eglGetCurrentSurface(EGL_READ);
            // The GL objects can only be deleted with their own context current. If that fails,
            // the buffers are not deleted here and the context is destroyed anyway.
            if (eglMakeCurrent(Display, EGL_NO_SURFACE, EGL_NO_SURFACE, Context))
                DeleteBuffers();
            eglMakeCurrent(Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(Display, Context);
            // Restores the caller's context only if it was a different one. Otherwise the thread
            // is left with nothing current.
            if (previous != EGL_NO_CONTEXT && previous != Context)
                eglMakeCurrent(previousDisplay, previousDraw, previousRead, previous);
            Context = EGL_NO_CONTEXT;
        }
        Display = EGL_NO_DISPLAY;
    }
};

TTolmoHeadlessContext::TTolmoHeadlessContext(std::unique_ptr<TImpl> impl) : Impl(std::move(impl))
{
}

TTolmoHeadlessContext::~TTolmoHeadlessContext()
{
    Impl->Destroy();
}

std::unique_ptr<TTolmoHeadlessContext> TTolmoHeadlessContext::Create(int width, int height, std::string* error)
{
    std::string reason;
    // Copies the collected reason out and destroys whatever partial state impl holds, so each
    // early return cleans up the same way.
    auto fail = [&](std::unique_ptr<TImpl>& impl) -> std::unique_ptr<TTolmoHeadlessContext> {
        if (error)
            *error = reason;
        impl->Destroy();
        return nullptr;
    };

    auto impl = std::make_unique<TImpl>();
    if (width <= 0 || height <= 0)
    {
        reason = "the picture size must be positive";
        return fail(impl);
    }
    // AcquireDisplay writes reason itself on failure.
    impl->Display = AcquireDisplay(reason);
    if (impl->Display == EGL_NO_DISPLAY)
        return fail(impl);
    // eglBindAPI is per thread and picks the API for the eglCreateContext below. Desktop OpenGL is
    // needed, not OpenGL ES.
    if (!eglBindAPI(EGL_OPENGL_API))
    {
        reason = EglErrorText("desktop OpenGL is not available through EGL");
        return fail(impl);
    }

    const char* extensions = eglQueryString(impl->Display, EGL_EXTENSIONS);
    // Stays EGL_NO_CONFIG_KHR when either configless extension is present. Otherwise one config
    // supporting OpenGL with 8-bit RGB is chosen, and only the first match is used.
    EGLConfig config = EGL_NO_CONFIG_KHR;
    if (!HasExtension(extensions, "EGL_KHR_no_config_context")
        && !HasExtension(extensions, "EGL_MESA_configless_context"))
    {
        const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                 EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
        EGLint found = 0;
        if (!eglChooseConfig(impl->Display, wanted, &config, 1, &found) || found < 1)
        {
            reason = EglErrorText("no EGL configuration for desktop OpenGL");
            return fail(impl);
        }
    }
    // glBegin draws nothing in a core profile; ask for the compatibility profile explicitly.
    const EGLint compatibility[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                    EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    impl->Context = eglCreateContext(impl->Display, config, EGL_NO_CONTEXT, compatibility);
    if (impl->Context == EGL_NO_CONTEXT)
        impl->Context = eglCreateContext(impl->Display, config, EGL_NO_CONTEXT, nullptr);
    if (impl->Context == EGL_NO_CONTEXT)
    {
        reason = EglErrorText("no desktop OpenGL context");
        return fail(impl);
    }
    // Uses no surfaces at all. Drawing goes through the framebuffer object made below.
    if (!eglMakeCurrent(impl->Display, EGL_NO_SURFACE, EGL_NO_SURFACE, impl->Context))
    {
        reason = EglErrorText("the OpenGL context cannot be made current without a surface");
        return fail(impl);
    }
    if (!impl->LoadFramebufferProcs())
    {
        reason = "the OpenGL context has no framebuffer objects";
        return fail(impl);
    }
    GLint maxSide = 0;
    // Checked before any buffer is made. With a maximum of 16384, a width of 20000 fails here with
    // a message naming the limit.
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSide);
    if (width > maxSide || height > maxSide)
    {
        reason = "the picture may be at most " + std::to_string(maxSide) + " pixels wide and high";
        return fail(impl);
    }
    if (!impl->MakeBuffers(width, height, reason))
        return fail(impl);

    // The constructor is private, so Create is the only way to obtain a context. It stays current
    // on this thread with its framebuffer bound from MakeSet.
    std::unique_ptr<TTolmoHeadlessContext> context(new TTolmoHeadlessContext(std::move(impl)));
    context->FramebufferWidth = width;
    context->FramebufferHeight = height;
    context->MaxSide = maxSide;
    // glGetString can return null, in which case Renderer stays empty.
    if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER)))
        context->Renderer = name;
    return context;
}

bool TTolmoHeadlessContext::MakeCurrent()
{
    // Returns at once when already current, without rebinding the framebuffer. The binding is
    // assumed to be left as it was.
    if (eglGetCurrentContext() == Impl->Context)
        return true;
    // The API is bound again because eglBindAPI is per thread and this may be a different thread
    // from Create's.
    if (!eglBindAPI(EGL_OPENGL_API)
        || !eglMakeCurrent(Impl->Display, EGL_NO_SURFACE, EGL_NO_SURFACE, Impl->Context))
        return false;
    Impl->BindFramebuffer(GL_FRAMEBUFFER, Impl->Framebuffer);
    return true;
}

bool TTolmoHeadlessContext::Resize(int width, int height, std::string* error)
{
    std::string reason;
    // MaxSide comes from Create, so Resize uses the same limit. For example, with a limit of 8192,
    // asking for 9000 fails without touching the buffers.
    if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide)
        reason = "the picture size must lie between 1 and " + std::to_string(MaxSide);
    else if (!MakeCurrent())
        reason = EglErrorText("the OpenGL context cannot be made current");
    if (reason.empty())
    {
        // The old set is deleted before the new one is made, so the two never exist at once.
        Impl->DeleteBuffers();
        if (Impl->MakeBuffers(width, height, reason))
        {
            FramebufferWidth = width;
            FramebufferHeight = height;
            return true;
        }
        // Without new buffers the old size is made again, so the context stays usable.
        std::string ignored;
        // The outcome is ignored. The reported reason stays the one from the failed new size.
        Impl->MakeBuffers(FramebufferWidth, FramebufferHeight, ignored);
    }
    if (error)
        *error = reason;
    return false;
}
