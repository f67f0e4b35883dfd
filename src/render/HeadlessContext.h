#pragma once

#include <memory>
#include <string>

// A desktop OpenGL compatibility context without any window system: EGL on Mesa's surfaceless
// platform, drawing into a framebuffer object with colour and depth buffers. The framebuffer
// object stays bound, so glReadPixels reads what was drawn.
class TTolmoHeadlessContext
{
public:
    // A context with a width x height framebuffer, made current; nullptr with the reason in
    // error when the platform, the context or the framebuffer cannot be had.
    static std::unique_ptr<TTolmoHeadlessContext> Create(int width, int height, std::string* error = nullptr);
    ~TTolmoHeadlessContext();
    TTolmoHeadlessContext(const TTolmoHeadlessContext&) = delete;
    TTolmoHeadlessContext& operator=(const TTolmoHeadlessContext&) = delete;

    // Makes the context current on this thread with its framebuffer bound.
    bool MakeCurrent();
    // New buffers of the given size; the contents are lost. False leaves the old size.
    bool Resize(int width, int height, std::string* error = nullptr);

    int Width() const { return FramebufferWidth; }
    int Height() const { return FramebufferHeight; }
    // The largest framebuffer side the context accepts.
    int MaxSize() const { return MaxSide; }
    // GL_RENDERER of the context, for diagnostics.
    const std::string& RendererName() const { return Renderer; }

    struct TImpl;

private:
    explicit TTolmoHeadlessContext(std::unique_ptr<TImpl> impl);

    std::unique_ptr<TImpl> Impl;
    int FramebufferWidth = 0;
    int FramebufferHeight = 0;
    int MaxSide = 0;
    std::string Renderer;
};
