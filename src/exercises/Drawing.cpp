/*
 * Converts between the turtle's path cache and a plain drawing of strokes and polygons.
 * DrawingFromScene reads every draw item into a stroke or a filled outline. ReplayDrawing empties
 * the cache and records the drawing back as turtle moves, all strokes first and then all polygons.
 */
#include "exercises/Drawing.h"

#include "graphics/TolmoPathCache.h"

TDrawing DrawingFromScene(const TTolmoPathCache& turtle, const TMaterialNameOf& materialName)
{
    TDrawing drawing;
    drawing.Background = turtle.BackgroundColour;
    const TTolmoDrawItems& items = turtle.DrawItems;
    // Room is reserved for the items that are not polygons.
    drawing.Strokes.reserve(static_cast<size_t>(items.Count()) - items.Polygons().size());
    TTODrawLine line;
    for (int i = 0; i < items.Count(); ++i)
    {
        if (items.LineAt(i, line))
        {
            drawing.Strokes.push_back({line.StartPoint, line.EndPoint, line.StartColour, line.EndColour, line.SourceLine});
            continue;
        }
        const TTODrawPolygon* polygon = items.Polygon(i);
        // An outline of fewer than three points encloses no area and is dropped.
        if (!polygon || polygon->Vertices.size() < 3)
            continue;
        TDrawnPolygon drawn;
        drawn.SourceLine = polygon->SourceLine;
        // A material name is looked up only for a nonzero texture and only when a lookup is given.
        if (polygon->TextureId != 0 && materialName)
            drawn.Material = materialName(polygon->TextureId);
        for (const TPolygonVertex& v : polygon->Vertices)
            drawn.Outline.push_back({{v.X, v.Y, v.Z}, {v.R, v.G, v.B}});
        drawing.Polygons.push_back(std::move(drawn));
    }
    return drawing;
}

void ReplayDrawing(const TDrawing& drawing, TTolmoPathCache& turtle,
                   const std::function<int32_t(const std::string&)>& materialTexture)
{
    turtle.Reset();
    turtle.BackgroundColour = drawing.Background;
    auto record = [&turtle](const TTolmoVector3& at, const TTolmoColour& start, const TTolmoColour& end,
                            uint8_t pen, int32_t texture, int32_t line) {
        TTolmoPathCacheItem item;
        item.Position = at;
        item.StartColour = start;
        item.EndColour = end;
        item.PenKind = pen;
        item.TextureId = texture;
        // The source line is set on the turtle, not on the item, before each AddItem.
        turtle.SourceLine = line;
        turtle.AddItem(item);
    };
    for (const TDrawnStroke& stroke : drawing.Strokes)
    {
        // Each stroke becomes a pen-up move to its start and a pen-down move to its end.
        record(stroke.Start, stroke.StartColour, stroke.EndColour, pkPenUp, 0, stroke.SourceLine);
        record(stroke.End, stroke.StartColour, stroke.EndColour, pkPenDown, 0, stroke.SourceLine);
    }
    for (const TDrawnPolygon& polygon : drawing.Polygons)
    {
        if (polygon.Outline.empty())
            continue;
        const int32_t texture = materialTexture && !polygon.Material.empty() ? materialTexture(polygon.Material) : 0;
        // Polygon points run on across pen-up moves: a stroke of no length ends the one before.
        const TDrawnVertex& first = polygon.Outline.front();
        record(first.Position, first.Colour, first.Colour, pkPenUp, 0, polygon.SourceLine);
        if (turtle.DrawItems.Count() > 0 && !turtle.DrawItems.IsLine(turtle.DrawItems.Count() - 1))
            record(first.Position, first.Colour, first.Colour, pkPenDown, 0, polygon.SourceLine);
        for (const TDrawnVertex& v : polygon.Outline)
            record(v.Position, v.Colour, v.Colour, pkPolygon, texture, polygon.SourceLine);
    }
    // The turtle is left at the origin with no source line, not at the last recorded point.
    turtle.Position = {};
    turtle.SourceLine = 0;
}
