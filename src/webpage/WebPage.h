#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "graphics/Colour.h"
#include "graphics/TolmoPath.h"
#include "output/DocumentExport.h"

#include <map>
#include <memory>

struct TPrintScene;
struct TTextureImage;
class TTolmoPathCache;
class TTolmoViewState;

// Above this many strokes the page keeps the still picture and a lighter sketch of the drawing
// instead of the whole model, so that it stays small enough to send and open.
inline constexpr size_t kMaxPageStrokes = 200000;

// The three.js files copied into a page: the library with its licence comment, and the mouse
// and finger controls and the model loader as plain scripts.
struct TThreeJsFiles
{
    std::string Library;
    std::string OrbitControls;
    std::string GltfLoader;
};

// Where Debian's libjs-three puts three.js.
inline constexpr const char* kThreeJsFolder = "/usr/share/javascript/three";

// Reads the three.js files from the folder; nothing, with the reason in Polish for the pupil,
// when a file is missing.
std::optional<TThreeJsFiles> LoadThreeJs(const std::string& folder, std::string& errorUtf8);

// What a page shows.
struct TWebPageContent
{
    // The program's name (UTF-8) and its text with the editor's colouring.
    std::string NameUtf8;
    TExportDocument Program;
    // Two vertices per stroke in drawing order, six floats each: x, y, z, r, g, b (turtle
    // units, sRGB colours). The replay draws the first n strokes.
    std::vector<float> StrokeVertices;
    // The drawing as a glTF binary model; empty when the page shows only the strokes.
    std::vector<uint8_t> Glb;
    // The still picture, PNG or JPEG bytes; empty when there is none.
    std::vector<uint8_t> Picture;
    std::string PictureMime = "image/png";
    TTolmoVector3 TurtlePosition;
    bool TurtleVisible = true;
    TTolmoColour Background{1.0f, 1.0f, 1.0f};
    // The drawing had more strokes than a page holds: the page says it shows a sketch.
    bool Simplified = false;
    size_t OriginalStrokes = 0;
};

// The strokes of a scene as the page's vertex list.
std::vector<float> PageStrokeVertices(const TPrintScene& scene);

// The whole page: one HTML file that needs nothing outside it.
std::string BuildWebPage(const TWebPageContent& content, const TThreeJsFiles& three);

// Standard base64 of the bytes.
std::string Base64(const uint8_t* data, size_t size);

// The page's content from a finished run: its strokes, the model of the drawing (or, for a
// drawing too big for a page, a sketch of its strokes), the turtle and the background. The
// caller adds the still picture, rendered as its window shows it.
TWebPageContent WebPageContentOf(const std::string& nameUtf8, std::vector<std::string> programLinesCp1250,
                                 const TTolmoPathCache& cache, const TTolmoViewState& view,
                                 const std::map<uint32_t, std::shared_ptr<const TTextureImage>>& textures);

// Reads three.js from libjs-three, makes the page and writes it under the path, replacing a file
// of that name only when the new one is complete. On failure errorUtf8 says why, in Polish.
bool WriteWebPage(const TWebPageContent& content, const std::string& path, std::string& errorUtf8);

// The still picture's size: small enough for the page, large enough to read on a screen.
inline constexpr int kPagePictureWidth = 800;
inline constexpr int kPagePictureHeight = 600;
