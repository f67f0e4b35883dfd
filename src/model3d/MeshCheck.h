#pragma once

#include <cstddef>

#include "model3d/PrintModel.h"

// What an independent slicer would find wrong with a surface.
struct TMeshReport
{
    size_t OpenEdges = 0;       // edges of one triangle only
    size_t OverusedEdges = 0;   // edges of more than two triangles
    size_t MisorientedEdges = 0; // edges both of whose triangles run the same way
    size_t DegenerateTriangles = 0;
    size_t DuplicateTriangles = 0;
    // Enclosed volume in cubic millimetres; negative when the surface faces inwards.
    double Volume = 0.0;

    // Watertight, consistently oriented outwards, with no degenerate or repeated triangles.
    bool Sound() const
    {
        return OpenEdges == 0 && OverusedEdges == 0 && MisorientedEdges == 0 && DegenerateTriangles == 0
               && DuplicateTriangles == 0 && Volume > 0.0;
    }
};

TMeshReport CheckMesh(const TPrintMesh& mesh);
