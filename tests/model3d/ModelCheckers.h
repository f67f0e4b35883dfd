#pragma once

#include <string>
#include <vector>

// What admesh found in an STL file.
struct TAdmeshReport
{
    bool Read = false;
    int Facets = -1;
    int Parts = -1;
    int DisconnectedFacets = -1;
    int DegenerateFacets = -1;
    int EdgesFixed = -1;
    int FacetsRemoved = -1;
    int FacetsAdded = -1;
    int FacetsReversed = -1;
    int BackwardsEdges = -1;

    bool Clean() const
    {
        return Read && DisconnectedFacets == 0 && DegenerateFacets == 0 && EdgesFixed == 0 && FacetsRemoved == 0
               && FacetsAdded == 0 && FacetsReversed == 0 && BackwardsEdges == 0;
    }
};

TAdmeshReport RunAdmesh(const std::string& stlPath);

// The Khronos validator's verdict on a .glb file: its first line ("errors N warnings M") and
// any errors; Passed when it found no error.
struct TGltfReport
{
    bool Passed = false;
    std::string Output;
};

TGltfReport ValidateGlb(const std::string& glbPath);

// A 3MF file read back with lib3mf: triangles of every mesh object and the display colours of
// the triangles' base materials, as 0xRRGGBB.
struct T3mfReport
{
    bool Read = false;
    size_t Objects = 0;
    size_t Triangles = 0;
    std::vector<unsigned> TriangleColours;
};

T3mfReport Read3mf(const std::string& path);
