/*
 * Renders the scene's draw items as an SVG document that matches the OpenGL view. TCamera turns
 * each world point into eye coordinates and then into picture pixels. TSvgBuilder clips lines and
 * filled shapes to the near and far planes, turns each into an SVG element, and records its mean
 * eye depth. Document then sorts these farthest first, so hidden surfaces come from painting
 * order. SceneSvg feeds the builder the scene's lines and polygons, the turtle's marker triangle
 * and the axes, in that order. AverageColour and TextureColoursOf supply the flat colours that
 * stand in for textures.
 */
#include "graphics/SceneSvg.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <new>
#include <numbers>
#include <utility>
#include <vector>

#include "graphics/ImageExport.h"
#include "graphics/TextureImage.h"
#include "graphics/TextureList.h"
#include "graphics/TolmoObjectDraw.h"
#include "graphics/TolmoPathCache.h"
#include "graphics/ViewState.h"

namespace {

// The OpenGL view's projection and the extras it draws, so that both pictures agree.
constexpr double kFieldOfViewDegrees = 45.0;
// Points are kept only while their eye Z lies between -kNearPlane and -kFarPlane; InsideNear and
// InsideFar measure this.
constexpr double kNearPlane = 1.0;
constexpr double kFarPlane = 500.0;
constexpr float kAxisLength = 30.0f;
constexpr TTolmoColour kAxisColour{0.8f, 0.8f, 0.8f};
constexpr TTolmoColour kTurtleColour{0.5f, 1.0f, 0.5f};
// Neighbouring triangles are outlined in their own colour, so no background shows at their seams.
constexpr double kSeamStrokeWidth = 0.5;

// A point in eye space: the camera looks down negative Z, so a visible point has Z of -1 or less.
struct TEyePoint
{
    double X = 0, Y = 0, Z = 0;
    TTolmoColour Colour;
};

// World to eye coordinates and on to the picture, as the view's matrices do.
class TCamera
{
public:
    // Width and height are clamped to at least 1, so Aspect and ToPicture never divide by zero.
    // The screen offsets are divided by 10 before they shift the eye point.
    TCamera(const TTolmoViewState& view, int width, int height)
        : OffsetX(view.ScreenOffsetX / 10.0), OffsetY(view.ScreenOffsetY / 10.0), Zoom(view.Zoom),
          Width(std::max(width, 1)), Height(std::max(height, 1))
    {
        // In 2D mode both turns are zero, so only the offsets and Zoom move the scene.
        const double angleX = view.Mode2D ? 0.0 : view.CameraAngleX * std::numbers::pi / 180.0;
        const double angleY = view.Mode2D ? 0.0 : view.CameraAngleY * std::numbers::pi / 180.0;
        CosX = std::cos(angleX);
        SinX = std::sin(angleX);
        CosY = std::cos(angleY);
        SinY = std::sin(angleY);
        // Focal is the cotangent of half the 45 degree field of view, about 2.414.
        Focal = 1.0 / std::tan(kFieldOfViewDegrees * std::numbers::pi / 360.0);
        Aspect = static_cast<double>(Width) / Height;
    }

    // Translation, then the turn about X, then the turn about Y, applied to the point last first.
    TEyePoint ToEye(double x, double y, double z, const TTolmoColour& colour) const
    {
        // x1 and z1 are the point turned about Y. y2 and z2 then turn that result about X. Zoom is
        // added to the eye Z last.
        const double x1 = CosY * x + SinY * z;
        const double z1 = -SinY * x + CosY * z;
        const double y2 = CosX * y - SinX * z1;
        const double z2 = SinX * y + CosX * z1;
        return {x1 + OffsetX, y2 + OffsetY, z2 + Zoom, colour};
    }

    // Picture coordinates of an eye point in front of the near plane.
    std::array<double, 2> ToPicture(const TEyePoint& p) const
    {
        // Perspective divide by the distance -Z. For example, an eye point at (1, 0, -2.414) in an
        // 800 by 600 picture gives ndcX = 2.414 / 1.333 * 1 / 2.414 = 0.75 and picture x = 1.75 *
        // 400 = 700.
        const double ndcX = Focal / Aspect * p.X / -p.Z;
        const double ndcY = Focal * p.Y / -p.Z;
        // Normalised -1..1 is mapped to 0..Width, and Y is flipped so rows count down from the
        // top.
        return {(ndcX + 1.0) * Width / 2.0, (1.0 - ndcY) * Height / 2.0};
    }

    int PictureWidth() const { return Width; }
    int PictureHeight() const { return Height; }

private:
    double OffsetX, OffsetY, Zoom;
    int Width, Height;
    double CosX = 1, SinX = 0, CosY = 1, SinY = 0;
    double Focal = 1, Aspect = 1;
};

// Non-finite points are dropped before clipping, because interpolating with NaN or infinity would
// give more non-finite coordinates.
bool Finite(const TEyePoint& p)
{
    return std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z);
}

// Interpolates position and colour together, so a clipped end keeps the colour it had at the cut.
TEyePoint Between(const TEyePoint& a, const TEyePoint& b, double t)
{
    const auto mix = [t](double u, double v) { return u + (v - u) * t; };
    return {mix(a.X, b.X), mix(a.Y, b.Y), mix(a.Z, b.Z),
            {static_cast<float>(mix(a.Colour.R, b.Colour.R)), static_cast<float>(mix(a.Colour.G, b.Colour.G)),
             static_cast<float>(mix(a.Colour.B, b.Colour.B))}};
}

// Signed distance inside the near and far planes (positive inside).
double InsideNear(const TEyePoint& p)
{
    // Zero on the near plane and positive beyond it. For example, Z = -3 gives 2.
    return -p.Z - kNearPlane;
}
double InsideFar(const TEyePoint& p)
{
    // Zero on the far plane at Z = -500, positive nearer the eye.
    return kFarPlane + p.Z;
}

// Keeps the part of a segment between the near and far planes; false when nothing is left.
bool ClipSegment(TEyePoint& a, TEyePoint& b)
{
    // Clips against the near plane, then the far plane. The second pass sees the ends the first
    // pass may have moved.
    for (double (*inside)(const TEyePoint&) : {InsideNear, InsideFar})
    {
        const double da = inside(a);
        const double db = inside(b);
        if (da < 0 && db < 0)
            return false;
        // t = da / (da - db) is where the signed distance crosses zero. For example, da = -1 and
        // db = 3 give t = 0.25, so a moves a quarter of the way toward b.
        if (da < 0)
            a = Between(a, b, da / (da - db));
        else if (db < 0)
            b = Between(a, b, da / (da - db));
    }
    return true;
}

// The part of a polygon between the near and far planes (Sutherland-Hodgman).
std::vector<TEyePoint> ClipPolygon(std::vector<TEyePoint> points)
{
    // For each edge a to b, a is kept when inside, and the crossing point is added when a and b
    // lie on opposite sides. An empty polygon stays empty.
    for (double (*inside)(const TEyePoint&) : {InsideNear, InsideFar})
    {
        std::vector<TEyePoint> kept;
        for (size_t i = 0; i < points.size(); ++i)
        {
            const TEyePoint& a = points[i];
            const TEyePoint& b = points[(i + 1) % points.size()];
            const double da = inside(a);
            const double db = inside(b);
            if (da >= 0)
                kept.push_back(a);
            if ((da >= 0) != (db >= 0))
                kept.push_back(Between(a, b, da / (da - db)));
        }
        points = std::move(kept);
    }
    return points;
}

// Locale-free numbers with at most two decimals.
std::string Number(double value)
{
    // Room for any finite double written out in full.
    char buffer[400];
    // Fixed notation with two decimals. Failure is not expected given the buffer size, but it
    // yields "0".
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    if (error != std::errc())
        return "0";
    std::string text(buffer, end);
    if (text.find('.') != std::string::npos)
    {
        // Trailing zeros and a bare point are trimmed. For example, "3.50" becomes "3.5" and
        // "2.00" becomes "2".
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    // A small negative such as -0.001 prints "-0.00" and trims to "-0", which is written as "0".
    return text == "-0" ? "0" : text;
}

// OpenGL clamps vertex colours to 0..1, so the picture does too.
std::string Hex(const TTolmoColour& colour)
{
    // Non-finite channels become 0. Others are clamped and rounded half away from zero. For
    // example, 0.5 gives lround(127.5) = 128, which is "80", and 1.2 gives "ff".
    const auto channel = [](float value) {
        const double clamped = std::isfinite(value) ? std::clamp<double>(value, 0.0, 1.0) : 0.0;
        return static_cast<unsigned>(std::lround(clamped * 255.0));
    };
    static const char* digits = "0123456789abcdef";
    std::string text = "#";
    for (const unsigned value : {channel(colour.R), channel(colour.G), channel(colour.B)})
    {
        text += digits[value >> 4];
        text += digits[value & 15];
    }
    return text;
}

// The plain average of the vertex colours. An empty list divides by 1 and gives zeros.
TTolmoColour Mean(const std::vector<TEyePoint>& points)
{
    double r = 0, g = 0, b = 0;
    for (const TEyePoint& p : points)
    {
        r += p.Colour.R;
        g += p.Colour.G;
        b += p.Colour.B;
    }
    const double n = points.empty() ? 1.0 : static_cast<double>(points.size());
    return {static_cast<float>(r / n), static_cast<float>(g / n), static_cast<float>(b / n)};
}

// One element of the picture with the depth that orders it.
struct TPrimitive
{
    // Positive and larger when farther from the eye, since eye Z is negative in front.
    double Depth = 0; // distance from the eye along the view direction
    std::string Element;
};

class TSvgBuilder
{
public:
    explicit TSvgBuilder(const TCamera& camera) : Camera(camera) {}

    // Arguments are taken by value because clipping moves the ends. A line wholly outside the
    // planes adds nothing.
    void AddLine(TEyePoint a, TEyePoint b)
    {
        if (!Finite(a) || !Finite(b) || !ClipSegment(a, b))
            return;
        const auto [x1, y1] = Camera.ToPicture(a);
        const auto [x2, y2] = Camera.ToPicture(b);
        const std::string coordinates =
            " x1=\"" + Number(x1) + "\" y1=\"" + Number(y1) + "\" x2=\"" + Number(x2) + "\" y2=\"" + Number(y2) + "\"";
        std::string stroke = Hex(a.Colour);
        // Differing end colours become a gradient laid in picture coordinates along the line
        // itself. Each gradient gets a fresh id from GradientCount, so ids never clash.
        if (Hex(b.Colour) != stroke)
        {
            const std::string id = "g" + std::to_string(++GradientCount);
            Definitions += "<linearGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\"" + coordinates
                           + "><stop offset=\"0\" stop-color=\"" + stroke + "\"/><stop offset=\"1\" stop-color=\""
                           + Hex(b.Colour) + "\"/></linearGradient>\n";
            stroke = "url(#" + id + ")";
        }
        // The depth is the mean of the two clipped ends.
        Primitives.push_back({-(a.Z + b.Z) / 2.0, "<line" + coordinates + " stroke=\"" + stroke + "\"/>"});
    }

    void AddFilled(std::vector<TEyePoint> points, const std::optional<TTolmoColour>& flatColour)
    {
        // A single non-finite corner drops the whole shape.
        for (const TEyePoint& p : points)
            if (!Finite(p))
                return;
        points = ClipPolygon(std::move(points));
        // Fewer than three points left after clipping cannot be filled.
        if (points.size() < 3)
            return;
        // A polygon without a flat colour is filled with the mean of its clipped corners' colours,
        // since SVG cannot blend per vertex.
        const std::string fill = Hex(flatColour ? *flatColour : Mean(points));
        std::string coordinates;
        double depth = 0;
        for (const TEyePoint& p : points)
        {
            const auto [x, y] = Camera.ToPicture(p);
            if (!coordinates.empty())
                coordinates += ' ';
            coordinates += Number(x) + "," + Number(y);
            // Summing -Z gives, after division by the count, the mean depth of the corners.
            depth -= p.Z;
        }
        Primitives.push_back({depth / static_cast<double>(points.size()),
                              "<polygon points=\"" + coordinates + "\" fill=\"" + fill + "\" stroke=\"" + fill
                                  + "\" stroke-width=\"" + Number(kSeamStrokeWidth) + "\"/>"});
    }

    // Sorting pointers leaves Primitives untouched, so Document is const and may be called again.
    std::string Document(const TTolmoColour& background) const
    {
        std::vector<const TPrimitive*> ordered;
        ordered.reserve(Primitives.size());
        for (const TPrimitive& primitive : Primitives)
            ordered.push_back(&primitive);
        // Farther first; items at the same depth keep the order they were drawn in.
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const TPrimitive* a, const TPrimitive* b) { return a->Depth > b->Depth; });

        const std::string width = std::to_string(Camera.PictureWidth());
        const std::string height = std::to_string(Camera.PictureHeight());
        std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<!-- Tolmo 3D LOGO: rysunek żółwia jako grafika wektorowa. Materiały (tekstury) "
                          "wielokątów zastąpiono jednolitymi kolorami, model żółwia pominięto. -->\n"
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\""
                          + width + "\" height=\"" + height + "\" viewBox=\"0 0 " + width + " " + height + "\">\n";
        // The defs section holds the line gradients and is written only when some line needed one.
        if (!Definitions.empty())
            svg += "<defs>\n" + Definitions + "</defs>\n";
        // A full-size rectangle paints the background before every primitive.
        svg += "<rect width=\"" + width + "\" height=\"" + height + "\" fill=\"" + Hex(background) + "\"/>\n";
        // The group's stroke width of 1 applies to the lines. Polygons set their own 0.5.
        svg += "<g stroke-width=\"1\" stroke-linecap=\"butt\">\n";
        for (const TPrimitive* primitive : ordered)
        {
            svg += primitive->Element;
            svg += '\n';
        }
        svg += "</g>\n</svg>\n";
        return svg;
    }

private:
    // Held by reference: the camera must outlive the builder, as it does inside SceneSvg.
    const TCamera& Camera;
    std::vector<TPrimitive> Primitives;
    std::string Definitions;
    int GradientCount = 0;
};

TEyePoint EyeOf(const TCamera& camera, const TTolmoVector3& p, const TTolmoColour& colour)
{
    return camera.ToEye(p.X, p.Y, p.Z, colour);
}

TEyePoint EyeOf(const TCamera& camera, const TPolygonVertex& v)
{
    return camera.ToEye(v.X, v.Y, v.Z, {v.R, v.G, v.B});
}

void AddPolygon(TSvgBuilder& builder, const TCamera& camera, const TTODrawPolygon& polygon,
                const TSceneSvgOptions& options)
{
    std::optional<TTolmoColour> flat;
    // A flat colour is asked for only for textured polygons and only when a callback is set. If
    // the callback returns nothing, the vertex colours are used.
    if (polygon.TextureId != 0 && options.TextureColour)
        flat = options.TextureColour(polygon.TextureId);
    if (polygon.Tessellated)
    {
        // Triangles are read in threes. A trailing incomplete group is skipped. Each triangle is
        // its own primitive, with its own depth and mean colour.
        for (size_t i = 0; i + 2 < polygon.Triangles.size(); i += 3)
            builder.AddFilled({EyeOf(camera, polygon.Triangles[i]), EyeOf(camera, polygon.Triangles[i + 1]),
                               EyeOf(camera, polygon.Triangles[i + 2])},
                              flat);
        return;
    }
    // An untriangulated polygon is drawn as one outline shape, which SVG fills with its default
    // rule.
    if (polygon.Vertices.size() < 3)
        return;
    std::vector<TEyePoint> outline;
    outline.reserve(polygon.Vertices.size());
    for (const TPolygonVertex& vertex : polygon.Vertices)
        outline.push_back(EyeOf(camera, vertex));
    builder.AddFilled(std::move(outline), flat);
}

// The small triangle the view draws under the turtle's model.
void AddTurtle(TSvgBuilder& builder, const TCamera& camera, const TTolmoPathCache& cache)
{
    // m[12..14] is the matrix's translation column and is added on top of Position. Each corner
    // (x, y) uses the first two columns, so the triangle lies in the turtle's own x-y plane with
    // its tip 4 units along y.
    const float* m = cache.Orientation.M; // column-major, as glMultMatrixf takes it
    std::vector<TEyePoint> corners;
    for (const auto& [x, y] : {std::pair{-1.0f, 0.0f}, std::pair{0.0f, 4.0f}, std::pair{1.0f, 0.0f}})
    {
        const float wx = cache.Position.X + m[0] * x + m[4] * y + m[12];
        const float wy = cache.Position.Y + m[1] * x + m[5] * y + m[13];
        const float wz = cache.Position.Z + m[2] * x + m[6] * y + m[14];
        corners.push_back(camera.ToEye(wx, wy, wz, kTurtleColour));
    }
    // No flat colour is given, so the fill is the mean of three equal colours, which is
    // kTurtleColour.
    builder.AddFilled(std::move(corners), std::nullopt);
}

} // namespace

// The camera is built once and shared by every item. Polygons are filled through AddPolygon and
// strokes through AddLine.
std::string SceneSvg(const TTolmoPathCache& cache, const TTolmoViewState& view, const TSceneSvgOptions& options)
{
    const TCamera camera(view, options.Width, options.Height);
    TSvgBuilder builder(camera);
    // Only the scene's Count and Items are used, each item once and at once, so the way the
    // scene stores its items may change freely.
    const auto& items = cache.DrawItems;
    // Items that are neither lines nor polygons are skipped.
    const int count = items.Count();
    for (int i = 0; i < count; ++i)
    {
        const TTolmoObject* item = items.Items(i);
        if (const auto* line = dynamic_cast<const TTODrawLine*>(item))
        {
            // A stroke of no length (the one that ends a polygon) shows nothing in the view either.
            if (!(line->StartPoint == line->EndPoint))
                builder.AddLine(EyeOf(camera, line->StartPoint, line->StartColour),
                                EyeOf(camera, line->EndPoint, line->EndColour));
        }
        else if (const auto* polygon = dynamic_cast<const TTODrawPolygon*>(item))
        {
            AddPolygon(builder, camera, *polygon, options);
        }
    }
    // The turtle and the axes are added after the scene. Because Document sorts by depth, their
    // place in the call order only matters when depths tie.
    if (cache.TurtleVisible)
        AddTurtle(builder, camera, cache);
    if (view.Axes)
    {
        // Each axis runs from -30 to 30 along one world axis through the origin, in one colour, so
        // it draws without a gradient.
        for (int axis = 0; axis < 3; ++axis)
        {
            double from[3] = {0, 0, 0};
            double to[3] = {0, 0, 0};
            from[axis] = -kAxisLength;
            to[axis] = kAxisLength;
            builder.AddLine(camera.ToEye(from[0], from[1], from[2], kAxisColour),
                            camera.ToEye(to[0], to[1], to[2], kAxisColour));
        }
    }
    return builder.Document(cache.BackgroundColour);
}

bool WriteSceneSvg(const std::string& path, const TTolmoPathCache& cache, const TTolmoViewState& view,
                   const TSceneSvgOptions& options)
{
    try
    {
        // The whole document is built in memory before anything is written.
        const std::string svg = SceneSvg(cache, view, options);
        return WriteFileAtomically(path, reinterpret_cast<const uint8_t*>(svg.data()), svg.size());
    }
    catch (const std::bad_alloc&)
    {
        // Only running out of memory is turned into false. Other exceptions pass to the caller.
        return false;
    }
}

// The first three bytes of each pixel are read as red, green and blue.
TTolmoColour AverageColour(const TTextureImage& image)
{
    const size_t pixels = static_cast<size_t>(std::max(image.Width, 0)) * std::max(image.Height, 0);
    const int step = image.BytesPerPixel();
    // An image with no pixels, or with fewer bytes than its size needs, yields a default colour.
    if (pixels == 0 || image.Pixels.size() < pixels * step)
        return {};
    double sums[3] = {0, 0, 0};
    for (size_t i = 0; i < pixels; ++i)
        for (int channel = 0; channel < 3; ++channel)
            sums[channel] += image.Pixels[i * step + channel];
    // Dividing by 255 times the pixel count gives each channel's mean in 0..1. For example, two
    // pixels of red 255 and 0 give 255 / 510 = 0.5.
    const double scale = 255.0 * static_cast<double>(pixels);
    return {static_cast<float>(sums[0] / scale), static_cast<float>(sums[1] / scale),
            static_cast<float>(sums[2] / scale)};
}

std::function<std::optional<TTolmoColour>(uint32_t textureId)> TextureColoursOf(const TTextureList& list)
{
    // The cache sits behind a shared pointer, so copies of the returned function share it. The
    // list is captured by reference.
    auto known = std::make_shared<std::map<uint32_t, std::optional<TTolmoColour>>>();
    return [&list, known](uint32_t textureId) -> std::optional<TTolmoColour> {
        if (const auto found = known->find(textureId); found != known->end())
            return found->second;
        std::optional<TTolmoColour> colour;
        // Only loaded items whose id matches are used. The search stops at the first match, even
        // when that file fails to load.
        for (int i = 0; i < list.Count(); ++i)
        {
            const TTextureItem& item = list.Item(i);
            if (!item.Loaded || item.TextureId != textureId)
                continue;
            if (const std::optional<TTextureImage> image = LoadTexture(item.Path, {}))
                colour = AverageColour(*image);
            break;
        }
        (*known)[textureId] = colour;
        return colour;
    };
}
