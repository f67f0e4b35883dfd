/*
 * Encodes a print model as a 3MF package in memory through lib3mf's C interface. It adds one base
 * material group, holding one entry per model material. Each piece then becomes a named mesh
 * object with its geometry and per-triangle material indices into that group, and a build item.
 * Every handle is wrapped in THandle, so early returns release what was created. A failed call
 * yields an empty byte vector, and the writer is asked for the stream size and the bytes only at
 * the end.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <Model/COM/NMR_DLLInterfaces.h>

#include "model3d/ModelWriters.h"

namespace {

// Releases a lib3mf handle when it goes out of scope.
struct TRelease
{
    // Releasing through the common base type lets one deleter serve handles of every lib3mf kind.
    void operator()(void* handle) const { NMR::lib3mf_release(static_cast<NMR::PLib3MFBase*>(handle)); }
};
using THandle = std::unique_ptr<void, TRelease>;

// A channel from 0 to 1 is scaled to 0–255 and rounded, and values out of range are clamped. For
// example, 0.5 gives 127.5, which rounds to 128; 1.2 gives 306, which becomes 255; a negative
// value becomes 0.
uint8_t Byte(float v)
{
    return static_cast<uint8_t>(std::clamp(std::lround(v * 255.0f), 0L, 255L));
}

} // namespace

std::vector<uint8_t> Encode3mf(const TPrintModel& model)
{
    using namespace NMR;
    PLib3MFModel* rawModel = nullptr;
    if (lib3mf_createmodel(&rawModel) != LIB3MF_OK)
        return {};
    // From here on the model is owned by `handle`, so each later `return {}` frees it.
    THandle handle(rawModel);
    PLib3MFModelBaseMaterial* rawGroup = nullptr;
    if (lib3mf_model_addbasematerialgroup(rawModel, &rawGroup) != LIB3MF_OK)
        return {};
    THandle group(rawGroup);
    DWORD groupId = 0;
    // The result of this call is not checked; the id names the group for every triangle's material
    // below.
    lib3mf_basematerial_getresourceid(rawGroup, &groupId);
    for (size_t i = 0; i < model.Materials.size(); ++i)
    {
        const TTolmoColour& c = model.Materials[i].Colour;
        DWORD index = 0;
        // Material i gets the name "Kolor i+1", so the names count from one while the indices
        // returned by lib3mf are kept in `index`.
        const std::string name = "Kolor " + std::to_string(i + 1);
        if (lib3mf_basematerial_addmaterialutf8(rawGroup, name.c_str(), Byte(c.R), Byte(c.G), Byte(c.B), &index) != LIB3MF_OK)
            return {};
    }
    for (size_t p = 0; p < model.Pieces.size(); ++p)
    {
        const TPrintMesh& mesh = model.Pieces[p].Mesh;
        PLib3MFModelMeshObject* rawMesh = nullptr;
        if (lib3mf_model_addmeshobject(rawModel, &rawMesh) != LIB3MF_OK)
            return {};
        THandle object(rawMesh);
        const std::string name = "Część " + std::to_string(p + 1);
        // A failure to set the name is ignored and does not stop the export.
        lib3mf_object_setnameutf8(rawMesh, name.c_str());
        std::vector<MODELMESHVERTEX> vertices(mesh.Vertices.size());
        for (size_t i = 0; i < vertices.size(); ++i)
            vertices[i] = {{mesh.Vertices[i].X, mesh.Vertices[i].Y, mesh.Vertices[i].Z}};
        std::vector<MODELMESHTRIANGLE> triangles(mesh.Triangles.size());
        for (size_t i = 0; i < triangles.size(); ++i)
            triangles[i] = {{mesh.Triangles[i][0], mesh.Triangles[i][1], mesh.Triangles[i][2]}};
        if (lib3mf_meshobject_setgeometry(rawMesh, vertices.data(), static_cast<DWORD>(vertices.size()), triangles.data(),
                                          static_cast<DWORD>(triangles.size()))
            != LIB3MF_OK)
            return {};
        PLib3MFDefaultPropertyHandler* rawDefault = nullptr;
        // The default property handler is optional: when it cannot be created, the piece is still
        // written. When it is created, the first triangle's material becomes the object's default.
        if (lib3mf_object_createdefaultpropertyhandler(rawMesh, &rawDefault) == LIB3MF_OK)
        {
            THandle defaults(rawDefault);
            lib3mf_defaultpropertyhandler_setbasematerial(rawDefault, groupId, mesh.TriangleMaterial.front());
        }
        PLib3MFPropertyHandler* rawProperties = nullptr;
        if (lib3mf_meshobject_createpropertyhandler(rawMesh, &rawProperties) != LIB3MF_OK)
            return {};
        THandle properties(rawProperties);
        // The call takes no length. `groups` has one entry per triangle, all holding the single
        // group id, and `indices` has one entry per element of TriangleMaterial.
        std::vector<ModelResourceID> groups(triangles.size(), groupId);
        std::vector<DWORD> indices(mesh.TriangleMaterial.begin(), mesh.TriangleMaterial.end());
        if (lib3mf_propertyhandler_setbasematerialarray(rawProperties, groups.data(), indices.data()) != LIB3MF_OK)
            return {};
        PLib3MFModelBuildItem* rawItem = nullptr;
        if (lib3mf_model_addbuilditem(rawModel, rawMesh, nullptr, &rawItem) != LIB3MF_OK)
            return {};
        // The local handles to the item, properties and object end with this iteration, after the
        // item has been added to the model.
        THandle item(rawItem);
    }
    PLib3MFModelWriter* rawWriter = nullptr;
    if (lib3mf_model_querywriter(rawModel, "3mf", &rawWriter) != LIB3MF_OK)
        return {};
    THandle writer(rawWriter);
    ULONG64 size = 0;
    // A size of zero counts as a failure, so a returned vector is never empty.
    if (lib3mf_writer_getstreamsize(rawWriter, &size) != LIB3MF_OK || size == 0)
        return {};
    std::vector<uint8_t> bytes(size);
    if (lib3mf_writer_writetobuffer(rawWriter, bytes.data(), size) != LIB3MF_OK)
        return {};
    return bytes;
}
