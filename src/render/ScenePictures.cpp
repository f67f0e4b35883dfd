/*
 * Keeps pictures of a scene's leading items in offscreen framebuffers that match the host
 * framebuffer's size and depth format. Show starts from the kept picture nearest below the
 * requested item count, either copying it into the front picture or clearing the front to the
 * background. It then draws only the missing items through the caller's callback, takes evenly
 * spaced mark pictures along the way when asked, and copies the front into the host framebuffer.
 * TBindingKeeper restores the host's framebuffer bindings on every return. Any failure frees all
 * pictures and makes every later Show refuse.
 */
#include "render/ScenePictures.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdio>

namespace {

void ClearErrors()
{
    while (glGetError() != GL_NO_ERROR)
    {
    }
}

// Framebuffer objects and copies between them are core from OpenGL 3.0 on.
bool HasFramebufferCopies()
{
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0;
    return version && std::sscanf(version, "%d", &major) == 1 && major >= 3;
}

// Bits of one part of the bound draw framebuffer's depth attachment; 0 when it has none.
GLint DepthBits(GLint host, GLenum part)
{
    const bool stencil = part == GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE;
    // The default framebuffer names its buffers GL_DEPTH and GL_STENCIL, while a framebuffer
    // object names attachment points.
    const GLenum attachment = host != 0 ? (stencil ? GL_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT)
                                        : (stencil ? GL_STENCIL : GL_DEPTH);
    GLint type = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                          &type);
    // A size query on an absent attachment would fail, so a missing attachment counts as 0 bits.
    if (type == GL_NONE)
        return 0;
    GLint bits = 0;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, part, &bits);
    return bits;
}

// The depth format of the bound draw framebuffer, which a copy of depth must match; 0 when it is
// not one the pictures can have.
GLenum HostDepthFormat(GLint host)
{
    const GLint depth = DepthBits(host, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE);
    const GLint stencil = DepthBits(host, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE);
    // The queries may raise errors on some host framebuffers; these are cleared so later checks
    // see only their own.
    ClearErrors();
    // Only three layouts match: 24 depth bits with 8 stencil bits, 24 without stencil, and 16
    // without stencil. For example, 32 depth bits give 0, and Show refuses.
    if (depth == 24)
        return stencil == 8 ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT24;
    if (depth == 16 && stencil == 0)
        return GL_DEPTH_COMPONENT16;
    return 0;
}

// Binds the framebuffers found bound again when it goes.
class TBindingKeeper
{
public:
    TBindingKeeper()
    {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &Draw);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &Read);
    }
    ~TBindingKeeper()
    {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(Draw));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(Read));
    }
    TBindingKeeper(const TBindingKeeper&) = delete;
    TBindingKeeper& operator=(const TBindingKeeper&) = delete;

    GLint Draw = 0;
    GLint Read = 0;
};

} // namespace

int TScenePictures::MarksKept() const
{
    // Counts valid marks only; a mark marked invalid may still hold its framebuffer.
    return static_cast<int>(std::count_if(Marks.begin(), Marks.end(), [](const TPicture& m) { return m.Valid; }));
}

bool TScenePictures::Make(TPicture& picture)
{
    GLuint framebuffer = 0;
    GLuint buffers[2] = {0, 0};
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(2, buffers);
    picture.Framebuffer = framebuffer;
    picture.Colour = buffers[0];
    picture.Depth = buffers[1];
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[0]);
    // Colour is always RGBA8, while depth takes the host's format so that depth can be copied.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, Width, Height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers[0]);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, DepthFormat, Width, Height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffers[1]);
    // A combined depth-stencil buffer is attached at both points.
    if (DepthFormat == GL_DEPTH24_STENCIL8)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, buffers[1]);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    // An incomplete framebuffer and any GL error both count as failure, and a failed picture is
    // freed so it holds no names. The new framebuffer is left bound.
    const bool ok = framebuffer != 0 && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE
                    && glGetError() == GL_NO_ERROR;
    if (!ok)
        Free(picture);
    return ok;
}

void TScenePictures::Free(TPicture& picture)
{
    if (picture.Framebuffer != 0)
    {
        const GLuint framebuffer = picture.Framebuffer;
        glDeleteFramebuffers(1, &framebuffer);
    }
    const GLuint buffers[2] = {picture.Colour, picture.Depth};
    if (buffers[0] != 0 || buffers[1] != 0)
        glDeleteRenderbuffers(2, buffers);
    // Resetting also clears Valid and Items.
    picture = TPicture{};
}

void TScenePictures::Forget()
{
    // Keeps the framebuffers for reuse and only disowns their contents; Step resets so the next
    // key chooses its own mark spacing.
    Front.Valid = false;
    for (TPicture& mark : Marks)
        mark.Valid = false;
    Step = 0;
}

void TScenePictures::Release()
{
    Free(Front);
    for (TPicture& mark : Marks)
        Free(mark);
    Step = 0;
    // A zero size makes the next Show build the front picture again.
    Width = Height = 0;
}

bool TScenePictures::Copy(uint32_t from, uint32_t to)
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    // Both sides use the same rectangle; GL_NEAREST is required when depth is copied.
    glBlitFramebuffer(0, 0, Width, Height, 0, 0, Width, Height, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT,
                      GL_NEAREST);
    return glGetError() == GL_NO_ERROR;
}

bool TScenePictures::Show(const TKey& key, int width, int height, uint32_t limit, uint32_t total, bool withMarks,
                          const TTolmoColour& background, const TDrawItems& draw)
{
    if (RefusedForGood || width <= 0 || height <= 0)
        return false;
    ClearErrors();
    const TBindingKeeper host;
    // A failure leaves the host's framebuffer as it was, and the items to the caller from now on.
    const auto refuse = [this] {
        ClearErrors();
        Release();
        RefusedForGood = true;
        return false;
    };
    // The version is checked only while no front picture exists.
    if (Front.Framebuffer == 0 && !HasFramebufferCopies())
        return refuse();
    // A copy of depth needs the same format on both sides.
    const GLenum depthFormat = HostDepthFormat(host.Draw);
    if (depthFormat == 0)
        return refuse();
    // A new size or depth format invalidates every picture, marks included. All are freed and the
    // front is remade, while marks are made again only when needed.
    if (Front.Framebuffer == 0 || width != Width || height != Height || depthFormat != DepthFormat)
    {
        Release();
        DepthFormat = depthFormat;
        Width = width;
        Height = height;
        if (!Make(Front))
            return refuse();
    }
    // A different key means the kept pictures show another view, so they are marked invalid but
    // kept.
    if (key != Key)
    {
        Forget();
        Key = key;
    }
    limit = std::min(limit, total);

    // The nearest picture at or before the limit.
    const TPicture* base = Front.Valid && Front.Items <= limit ? &Front : nullptr;
    for (const TPicture& mark : Marks)
        if (mark.Valid && mark.Items <= limit && (!base || mark.Items > base->Items))
            base = &mark;
    if (base != &Front)
    {
        if (base)
        {
            if (!Copy(base->Framebuffer, Front.Framebuffer))
                return refuse();
        }
        else
        {
            // When nothing kept fits, the front starts from the background, with alpha 0 and every
            // colour channel writable.
            glBindFramebuffer(GL_FRAMEBUFFER, Front.Framebuffer);
            glClearColor(background.R, background.G, background.B, 0.0f);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        Front.Items = base ? base->Items : 0;
        Front.Valid = true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, Front.Framebuffer);

    uint32_t from = Front.Items;
    if (withMarks && Step == 0)
        Step = std::max<uint32_t>(1, static_cast<uint32_t>((uint64_t(total) + kMarks) / (kMarks + 1)));
    if (withMarks)
    {
        // Starts at the first mark past what the front holds; a 64-bit m keeps m * Step from
        // overflowing.
        for (uint64_t m = from / Step + 1; m <= kMarks && m * Step <= limit; ++m)
        {
            TPicture& mark = Marks[m - 1];
            if (mark.Valid)
                continue;
            const auto at = static_cast<uint32_t>(m * Step);
            // Draws up to the mark before copying the front into it, so each mark holds exactly
            // its first items.
            draw(from, at);
            from = at;
            if (mark.Framebuffer == 0 && !Make(mark))
                break; // no memory for more marks: the frames stay right, only slower
            if (!Copy(Front.Framebuffer, mark.Framebuffer))
                return refuse();
            mark.Items = at;
            mark.Valid = true;
            // Copy left separate read and draw bindings, so the front is bound again for the next
            // draw.
            glBindFramebuffer(GL_FRAMEBUFFER, Front.Framebuffer);
        }
        // Clears any errors a failed Make may have left, so they do not reach the final copy's
        // check.
        ClearErrors();
        glBindFramebuffer(GL_FRAMEBUFFER, Front.Framebuffer);
    }
    draw(from, limit);
    Front.Items = limit;
    // The host framebuffer is taken to be width by height; the copy replaces its colour and depth.
    if (!Copy(Front.Framebuffer, static_cast<uint32_t>(host.Draw)))
        return refuse();
    return true;
}
