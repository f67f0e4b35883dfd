/*
 * Draws a scene sketch's vertex pairs as lines straight from client memory, then draws every
 * polygon of the items through the target. The host's array buffer is unbound around the
 * client-side draw and bound again afterwards.
 */
#include "render/SketchDrawing.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include "graphics/SceneSketch.h"
#include "graphics/TolmoObjectDraw.h"

void DrawSketch(const TSceneSketch& sketch, const TTolmoDrawItems& items, TTolmoDrawTarget& polygons)
{
    const std::vector<float>& vertices = sketch.Vertices();
    if (!vertices.empty())
    {
        // The sketch lives in client memory, which a bound buffer would hide.
        GLint hostBuffer = 0;
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &hostBuffer);
        if (hostBuffer != 0)
            glBindBuffer(GL_ARRAY_BUFFER, 0);
        constexpr GLsizei stride = TSceneSketch::kFloatsPerVertex * sizeof(float);
        glDisable(GL_TEXTURE_2D);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(3, GL_FLOAT, stride, vertices.data());
        glColorPointer(3, GL_FLOAT, stride, vertices.data() + 3);
        // Each pair of vertices is one line; every vertex holds its position first and its colour
        // three floats later.
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(vertices.size() / TSceneSketch::kFloatsPerVertex));
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        if (hostBuffer != 0)
            glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(hostBuffer));
    }
    for (const auto& polygon : items.Polygons())
        polygon->Draw(polygons);
}
