/*
 * Copies a drawing's lines and polygons into a print scene, in item order. Each item is tried as a
 * line first and otherwise as a polygon. A polygon with fewer than three corners is skipped, and
 * one not yet triangulated is triangulated in place. A polygon's texture picture is carried along
 * only when the given map holds a non-null one.
 */
#include "model3d/PrintScene.h"

#include "graphics/TolmoObjectDraw.h"

TPrintScene PrintSceneFromDrawItems(const TTolmoDrawItems& items,
                                    const std::map<uint32_t, std::shared_ptr<const TTextureImage>>& textures)
{
    TPrintScene scene;
    TTODrawLine line;
    for (int i = 0; i < items.Count(); ++i)
    {
        // A line item is taken as a stroke and never also looked at as a polygon; `line` is reused
        // for every item.
        if (items.LineAt(i, line))
        {
            scene.Strokes.push_back({line.StartPoint, line.EndPoint, line.StartColour, line.EndColour});
            continue;
        }
        TTODrawPolygon* polygon = items.Polygon(i);
        if (!polygon || polygon->Vertices.size() < 3)
            continue;
        // This changes the polygon held by `items` through the pointer it hands out, even though
        // `items` is const here.
        if (!polygon->Tessellated)
            polygon->Tessellate();
        TPrintFill fill;
        for (const TPolygonVertex& v : polygon->Vertices)
            fill.Outline.push_back({v.X, v.Y, v.Z});
        fill.Triangles = polygon->Triangles;
        // Only the first corner's colour is kept; the other corners' colours are dropped.
        fill.Colour = {polygon->Vertices[0].R, polygon->Vertices[0].G, polygon->Vertices[0].B};
        fill.TextureId = polygon->TextureId;
        // A fill keeps its TextureId even when no picture is found, so TextureId may have no entry
        // in scene.Textures.
        if (fill.TextureId != 0)
            if (const auto found = textures.find(fill.TextureId); found != textures.end() && found->second)
                scene.Textures.emplace(fill.TextureId, found->second);
        scene.Fills.push_back(std::move(fill));
    }
    return scene;
}
