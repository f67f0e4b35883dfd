/*
 * Counts the triangles of all pieces' meshes together.
 */
#include "model3d/PrintModel.h"

size_t TPrintModel::TriangleCount() const
{
    size_t count = 0;
    for (const auto& piece : Pieces)
        count += piece.Mesh.Triangles.size();
    return count;
}
