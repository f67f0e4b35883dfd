/*
 * Builds a GLB file in memory from a print model. Each texture picture becomes a PNG image in the
 * single buffer 0. Each piece that has triangles becomes a mesh with positions, averaged normals,
 * optional UVs and one triangle primitive per material. Every array is appended through AddView,
 * which keeps four-byte-aligned views, and is then described by AddAccessor. Materials are created
 * on first use and shared by all pieces. All piece nodes hang under one root node that converts
 * units and axes. tinygltf then writes the result as binary glTF; a failed write gives an empty
 * vector.
 */
#include <cmath>
#include <cstring>
#include <sstream>

#include <tiny_gltf.h>

#include "graphics/TextureImage.h"
#include "model3d/ModelWriters.h"

namespace {

// Appends bytes to the buffer on a four-byte boundary and gives the view onto them.
int AddView(tinygltf::Model& gltf, const void* data, size_t size, int target)
{
    auto& bytes = gltf.buffers[0].data;
    // Views are padded to four bytes because float and uint32 accessors need aligned offsets; e.g.
    // a 13-byte PNG ends at 13, so three zero bytes are added and the next view starts at 16.
    while (bytes.size() % 4)
        bytes.push_back(0);
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = bytes.size();
    view.byteLength = size;
    view.target = target;
    const auto* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
    gltf.bufferViews.push_back(view);
    // Returns the index of the new view, which callers hand to AddAccessor or to an image.
    return static_cast<int>(gltf.bufferViews.size() - 1);
}

// Describes count elements of the given component type and shape, read tightly packed from the
// start of view; returns the accessor's index.
int AddAccessor(tinygltf::Model& gltf, int view, int componentType, int type, size_t count)
{
    tinygltf::Accessor accessor;
    accessor.bufferView = view;
    accessor.componentType = componentType;
    accessor.type = type;
    accessor.count = count;
    gltf.accessors.push_back(accessor);
    return static_cast<int>(gltf.accessors.size() - 1);
}

// glTF colour factors are linear; pen colours are sRGB.
double Linear(float srgb)
{
    const double c = std::clamp(static_cast<double>(srgb), 0.0, 1.0);
    // Values are clamped to 0..1, then the sRGB transfer curve is applied: a straight segment up
    // to 0.04045, the 2.4 power curve above it; e.g. 0.5 gives about 0.214.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

std::vector<uint8_t> EncodeGlb(const TPrintModel& model)
{
    tinygltf::Model gltf;
    gltf.asset.version = "2.0";
    gltf.asset.generator = "Tolmo 3D LOGO";
    gltf.buffers.resize(1);

    // Maps model texture ids to glTF texture indices. A picture whose PNG comes back empty gets no
    // entry, so materials using it fall back to their plain colour.
    std::map<uint32_t, int> textureIndex;
    for (const auto& [id, picture] : model.Textures)
    {
        const auto png = EncodeTexturePng(*picture);
        if (png.empty())
            continue;
        tinygltf::Image image;
        image.mimeType = "image/png";
        image.bufferView = AddView(gltf, png.data(), png.size(), 0);
        gltf.images.push_back(image);
        // One sampler is shared by every texture and is made only when the first picture is added.
        if (gltf.samplers.empty())
        {
            tinygltf::Sampler sampler;
            sampler.magFilter = TINYGLTF_TEXTURE_FILTER_LINEAR;
            sampler.minFilter = TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR;
            sampler.wrapS = TINYGLTF_TEXTURE_WRAP_REPEAT;
            sampler.wrapT = TINYGLTF_TEXTURE_WRAP_REPEAT;
            gltf.samplers.push_back(sampler);
        }
        tinygltf::Texture texture;
        texture.source = static_cast<int>(gltf.images.size() - 1);
        texture.sampler = 0;
        gltf.textures.push_back(texture);
        textureIndex[id] = static_cast<int>(gltf.textures.size() - 1);
    }
    // A plain and, where it has a picture, a pictured material per colour of the model.
    std::vector<int> plain(model.Materials.size(), -1);
    std::vector<int> pictured(model.Materials.size(), -1);
    // Returns the material index for a colour index, creating it on the first request. A pictured
    // material is chosen only when the primitive has UVs and the colour's nonzero TextureId found
    // an encoded texture. Otherwise a plain material is used. The result is cached in plain or
    // pictured, so later pieces reuse the same material.
    auto material = [&](uint16_t index, bool withUv) {
        const TPrintMaterial& m = model.Materials[index];
        const auto texture = m.TextureId ? textureIndex.find(m.TextureId) : textureIndex.end();
        const bool picture = withUv && texture != textureIndex.end();
        int& slot = picture ? pictured[index] : plain[index];
        if (slot < 0)
        {
            tinygltf::Material mat;
            // Numbered from 1, e.g. index 0 gives "kolor_1", the same names EncodeObjFiles uses.
            mat.name = "kolor_" + std::to_string(index + 1);
            mat.pbrMetallicRoughness.metallicFactor = 0.0;
            mat.pbrMetallicRoughness.roughnessFactor = 0.9;
            // A pictured material gets only the texture; the pen colour is set on plain materials.
            if (picture)
                mat.pbrMetallicRoughness.baseColorTexture.index = texture->second;
            else
                mat.pbrMetallicRoughness.baseColorFactor = {Linear(m.Colour.R), Linear(m.Colour.G), Linear(m.Colour.B), 1.0};
            gltf.materials.push_back(mat);
            slot = static_cast<int>(gltf.materials.size() - 1);
        }
        return slot;
    };

    tinygltf::Node root;
    root.name = "Tolmo";
    // Millimetres with z up become metres with y up.
    root.rotation = {-std::sqrt(0.5), 0.0, 0.0, std::sqrt(0.5)};
    root.scale = {0.001, 0.001, 0.001};
    for (size_t p = 0; p < model.Pieces.size(); ++p)
    {
        const TPrintMesh& mesh = model.Pieces[p].Mesh;
        // An empty piece gets no mesh and no node, but p still advances, so the names keep each
        // piece's place in Pieces.
        if (mesh.Triangles.empty())
            continue;
        std::vector<float> positions;
        positions.reserve(mesh.Vertices.size() * 3);
        // Per-axis bounds start at ±1e300 and end up in the POSITION accessor's min and max, which
        // glTF requires for positions.
        std::vector<double> lo(3, 1e300), hi(3, -1e300);
        for (const auto& v : mesh.Vertices)
        {
            const float c[3] = {v.X, v.Y, v.Z};
            for (int k = 0; k < 3; ++k)
            {
                positions.push_back(c[k]);
                lo[k] = std::min<double>(lo[k], c[k]);
                hi[k] = std::max<double>(hi[k], c[k]);
            }
        }
        // Normals averaged over the corners' triangles, so tubes look round.
        std::vector<float> normals(positions.size(), 0.0f);
        for (const auto& t : mesh.Triangles)
        {
            const float* a = &positions[t[0] * 3];
            const float* b = &positions[t[1] * 3];
            const float* c = &positions[t[2] * 3];
            const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const float w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            // The cross product is left unnormalised, so its length is twice the triangle's area
            // and larger triangles weigh more in the sum at each corner.
            const float n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
            for (uint32_t corner : t)
                for (int k = 0; k < 3; ++k)
                    normals[corner * 3 + k] += n[k];
        }
        for (size_t i = 0; i < normals.size(); i += 3)
        {
            const double l = std::sqrt(normals[i] * normals[i] + normals[i + 1] * normals[i + 1] + normals[i + 2] * normals[i + 2]);
            // A vertex whose sum is zero or nearly so, such as one used by no triangle, gets +z,
            // so every normal written is a unit vector.
            if (l > 1e-20)
                for (int k = 0; k < 3; ++k)
                    normals[i + k] = static_cast<float>(normals[i + k] / l);
            else
                normals[i] = 0.0f, normals[i + 1] = 0.0f, normals[i + 2] = 1.0f;
        }
        // Four bytes per float, three floats per vertex; the count is the vertex count.
        const int position = AddAccessor(gltf, AddView(gltf, positions.data(), positions.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER),
                                         TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, mesh.Vertices.size());
        gltf.accessors[position].minValues = lo;
        gltf.accessors[position].maxValues = hi;
        const int normal = AddAccessor(gltf, AddView(gltf, normals.data(), normals.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER),
                                       TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, mesh.Vertices.size());
        int uv = -1;
        // Two floats, 8 bytes, per UV entry. The accessor is made once per piece and attached only
        // to primitives with pictured materials.
        if (!mesh.Uv.empty())
            uv = AddAccessor(gltf, AddView(gltf, mesh.Uv.data(), mesh.Uv.size() * 8, TINYGLTF_TARGET_ARRAY_BUFFER),
                             TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, mesh.Uv.size());
        // Corner indices are grouped by material; the std::map orders the primitives by ascending
        // material index. All primitives of a piece share its position and normal accessors.
        std::map<uint16_t, std::vector<uint32_t>> byMaterial;
        for (size_t t = 0; t < mesh.Triangles.size(); ++t)
            byMaterial[mesh.TriangleMaterial[t]].insert(byMaterial[mesh.TriangleMaterial[t]].end(),
                                                        mesh.Triangles[t].begin(), mesh.Triangles[t].end());
        tinygltf::Mesh part;
        part.name = "czesc_" + std::to_string(p + 1);
        for (const auto& [index, corners] : byMaterial)
        {
            tinygltf::Primitive primitive;
            primitive.mode = TINYGLTF_MODE_TRIANGLES;
            primitive.attributes["POSITION"] = position;
            primitive.attributes["NORMAL"] = normal;
            primitive.material = material(index, uv >= 0);
            // Texture coordinates are added only when the chosen material really carries a
            // texture.
            if (uv >= 0 && gltf.materials[primitive.material].pbrMetallicRoughness.baseColorTexture.index >= 0)
                primitive.attributes["TEXCOORD_0"] = uv;
            // Each index is a 32-bit unsigned int, three per triangle.
            primitive.indices = AddAccessor(gltf, AddView(gltf, corners.data(), corners.size() * 4, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
                                            TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, corners.size());
            part.primitives.push_back(primitive);
        }
        gltf.meshes.push_back(part);
        tinygltf::Node node;
        node.name = part.name;
        node.mesh = static_cast<int>(gltf.meshes.size() - 1);
        gltf.nodes.push_back(node);
        root.children.push_back(static_cast<int>(gltf.nodes.size() - 1));
    }
    // The root is pushed after all its children, so its index is the last one, and the scene lists
    // only the root.
    gltf.nodes.push_back(root);
    tinygltf::Scene scene;
    scene.nodes.push_back(static_cast<int>(gltf.nodes.size() - 1));
    gltf.scenes.push_back(scene);
    gltf.defaultScene = 0;
    // The whole buffer is padded to a multiple of four bytes.
    while (gltf.buffers[0].data.size() % 4)
        gltf.buffers[0].data.push_back(0);

    std::ostringstream stream;
    tinygltf::TinyGLTF writer;
    // The last two arguments turn pretty printing off and binary output on, so the stream holds a
    // GLB container.
    if (!writer.WriteGltfSceneToStream(&gltf, stream, false, true))
        return {};
    const std::string bytes = stream.str();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}
