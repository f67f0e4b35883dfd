#pragma once

class TSceneSketch;
class TTolmoDrawItems;
class TTolmoDrawTarget;

// Draws a scene's sketch in place of its strokes, then the scene's polygons through the target.
// Needs the renderer's context current; leaves the host's array buffer bound as it found it.
void DrawSketch(const TSceneSketch& sketch, const TTolmoDrawItems& items, TTolmoDrawTarget& polygons);
