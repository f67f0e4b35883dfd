// Pictures in the three formats: the name chooses JPEG, PNG or SVG; PNG keeps every pixel; the
// SVG shows the scene where the view shows it.
#include "RenderTestSupport.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <png.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "graphics/SceneSvg.h"
#include "graphics/TolmoObjectDraw.h"
#include "render/RunImage.h"

namespace {

namespace fs = std::filesystem;

const std::string kWatermark = std::string(TOLMO_SOURCE_DIR) + "/data/znak_wodny.tga";

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A PNG file or buffer decoded to top-first RGB; empty when it is no PNG.
TRgbImage DecodePng(const std::string& bytes)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return {};
    image.format = PNG_FORMAT_RGB;
    TRgbImage result{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    result.Pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, result.Pixels.data(), 0, nullptr))
        return {};
    return result;
}

// Every pixel different, so that a lost or moved one shows.
TRgbImage Pattern(int width, int height)
{
    TRgbImage image{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.Pixels.insert(image.Pixels.end(), {static_cast<uint8_t>(x * 7 + y), static_cast<uint8_t>(y * 13),
                                                     static_cast<uint8_t>((x ^ y) * 5)});
    return image;
}

// Scenes are built through the turtle's path, as the commands build them.
void Record(TTolmoPathCache& cache, TTolmoVector3 at, uint8_t pen, TTolmoColour start = {}, TTolmoColour end = {},
            int32_t texture = 0)
{
    TTolmoPathCacheItem item;
    item.Position = at;
    item.StartColour = start;
    item.EndColour = end;
    item.PenKind = pen;
    item.TextureId = texture;
    cache.AddItem(item);
}

void AddLine(TTolmoPathCache& cache, TTolmoVector3 from, TTolmoVector3 to, TTolmoColour start, TTolmoColour end)
{
    Record(cache, from, pkPenUp);
    Record(cache, to, pkPenDown, start, end);
}

// A polygon through the corners, triangulated unless asked not to be.
TTODrawPolygon& AddPolygon(TTolmoPathCache& cache, const std::vector<TTolmoVector3>& corners, TTolmoColour colour,
                           int32_t texture = 0, bool tessellate = true)
{
    Record(cache, corners.front(), pkPenUp);
    for (const TTolmoVector3& corner : corners)
        Record(cache, corner, pkPolygon, colour, colour, texture);
    auto* polygon = dynamic_cast<TTODrawPolygon*>(cache.DrawItems.Items(cache.DrawItems.Count() - 1));
    EXPECT_NE(polygon, nullptr);
    // as GOTOWY does: a pen-down point where the turtle stands ends the polygon
    Record(cache, corners.back(), pkPenDown, colour, colour);
    if (tessellate)
        polygon->Tessellate();
    return *polygon;
}

// A square in the plane z, corners (x0, y0) and (x0 + side, y0 + side).
TTODrawPolygon& AddSquare(TTolmoPathCache& cache, float x0, float y0, float z, float side, TTolmoColour colour,
                          int32_t texture = 0)
{
    return AddPolygon(cache, {{x0, y0, z}, {x0 + side, y0, z}, {x0 + side, y0 + side, z}, {x0, y0 + side, z}},
                      colour, texture);
}

// The parsed SVG: its elements in document order with their attributes.
struct TSvgElement
{
    std::string Name;
    std::map<std::string, std::string> Attributes;
    double Number(const std::string& name) const { return std::stod(Attributes.at(name)); }
};

struct TSvgDocument
{
    bool Parsed = false;
    std::vector<TSvgElement> Elements;
    std::vector<std::string> Comments;

    int Count(const std::string& name) const
    {
        return static_cast<int>(std::count_if(Elements.begin(), Elements.end(),
                                              [&](const TSvgElement& e) { return e.Name == name; }));
    }
    std::vector<const TSvgElement*> All(const std::string& name) const
    {
        std::vector<const TSvgElement*> found;
        for (const TSvgElement& e : Elements)
            if (e.Name == name)
                found.push_back(&e);
        return found;
    }
};

void Collect(xmlNode* node, TSvgDocument& document)
{
    for (; node; node = node->next)
    {
        if (node->type == XML_COMMENT_NODE && node->content)
            document.Comments.emplace_back(reinterpret_cast<const char*>(node->content));
        if (node->type != XML_ELEMENT_NODE)
            continue;
        TSvgElement element{reinterpret_cast<const char*>(node->name), {}};
        for (xmlAttr* attribute = node->properties; attribute; attribute = attribute->next)
        {
            xmlChar* value = xmlNodeListGetString(node->doc, attribute->children, 1);
            element.Attributes[reinterpret_cast<const char*>(attribute->name)] =
                value ? reinterpret_cast<const char*>(value) : "";
            xmlFree(value);
        }
        document.Elements.push_back(std::move(element));
        Collect(node->children, document);
    }
}

// Parsed by libxml2, which refuses anything that is not well-formed XML.
TSvgDocument ParseSvg(const std::string& text)
{
    TSvgDocument document;
    xmlDoc* doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "scene.svg", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc)
        return document;
    document.Parsed = true;
    for (xmlNode* node = doc->children; node; node = node->next)
        if (node->type == XML_COMMENT_NODE)
            document.Comments.emplace_back(reinterpret_cast<const char*>(node->content));
    Collect(xmlDocGetRootElement(doc), document);
    xmlFreeDoc(doc);
    return document;
}

TSceneSvgOptions Size(int width, int height)
{
    TSceneSvgOptions options;
    options.Width = width;
    options.Height = height;
    return options;
}

TEST(PictureFormats, TheNameChoosesTheFormat)
{
    struct TCase
    {
        std::string chosen;
        TPictureFormat format;
        std::string written;       // PicturePath
        std::string writtenRaster; // RasterPicturePath
    };
    const std::vector<TCase> cases = {
        {"rysunek.png", TPictureFormat::Png, "rysunek.png", "rysunek.png"},
        {"/tmp/ŻÓŁW.PNG", TPictureFormat::Png, "/tmp/ŻÓŁW.PNG", "/tmp/ŻÓŁW.PNG"},
        {"wektor.svg", TPictureFormat::Svg, "wektor.svg", "wektor.jpg"},
        {"wektor.SvG", TPictureFormat::Svg, "wektor.SvG", "wektor.jpg"},
        {"zdjecie.jpg", TPictureFormat::Jpeg, "zdjecie.jpg", "zdjecie.jpg"},
        {"obraz.bmp", TPictureFormat::Jpeg, "obraz.jpg", "obraz.jpg"},
        {"obraz", TPictureFormat::Jpeg, "obraz.jpg", "obraz.jpg"},
        {"folder.png/obraz", TPictureFormat::Jpeg, "folder.png/obraz.jpg", "folder.png/obraz.jpg"},
        {"obraz.png.gz", TPictureFormat::Jpeg, "obraz.png.jpg", "obraz.png.jpg"},
        {".png", TPictureFormat::Jpeg, ".png.jpg", ".png.jpg"}, // a hidden file's name, no extension
    };
    for (const TCase& c : cases)
    {
        EXPECT_EQ(PictureFormatOf(c.chosen), c.format) << c.chosen;
        EXPECT_EQ(PicturePath(c.chosen), c.written) << c.chosen;
        EXPECT_EQ(RasterPicturePath(c.chosen), c.writtenRaster) << c.chosen;
    }
}

// Watermarked like the JPEG, but every pixel exactly as captured and blended.
TEST(PictureFormats, PngExportKeepsEveryPixel)
{
    TRenderTempFolder folder("png_export");
    const TRgbImage capture = Pattern(230, 70);
    const auto watermark = LoadWatermark(kWatermark, {});
    ASSERT_TRUE(watermark);
    TRgbImage expected = capture;
    BlendWatermark(expected, *watermark);

    std::string written;
    ASSERT_TRUE(ExportImage(capture, *watermark, folder.File("ekran.PNG"), &written));
    EXPECT_EQ(written, folder.File("ekran.PNG"));
    const TRgbImage decoded = DecodePng(ReadText(written));
    EXPECT_EQ(decoded.Width, 230);
    EXPECT_EQ(decoded.Height, 70);
    EXPECT_TRUE(decoded.Pixels == expected.Pixels);
    EXPECT_FALSE(fs::exists(folder.File("ekran.jpg")));
}

TEST(PictureFormats, PngFailuresLeaveWhatWasThere)
{
    TRenderTempFolder folder("png_failures");
    const TRgbImage picture = Pattern(8, 8);
    EXPECT_FALSE(EncodePng(TRgbImage{}));
    EXPECT_FALSE(EncodePng(TRgbImage{4, 4, {1, 2, 3}}));
    EXPECT_FALSE(WritePngFileAtomically(folder.File("brak/obraz.png"), picture));

    const std::string locked = folder.File("zablokowany.png");
    { std::ofstream(locked) << "stary"; }
    ::chmod(locked.c_str(), 0444);
    if (::access(locked.c_str(), W_OK) != 0) // root may write anyway
    {
        EXPECT_FALSE(WritePngFileAtomically(locked, picture));
        EXPECT_EQ(ReadText(locked), "stary");
    }
    // no temporary file stays behind
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.Path))
        ++entries;
    EXPECT_EQ(entries, 1);
}

// The picture of a run as a PNG: the red line lies where the view puts it.
TEST(PictureFormats, RunImageAsPngShowsTheLineWhereTheViewDoes)
{
    TRenderTempFolder folder("png_run");
    TTolmoPathCache cache;
    cache.TurtleVisible = false;
    AddLine(cache, {-10, -5, 0}, {10, 5, 0}, {1, 0, 0}, {1, 0, 0});
    TTolmoViewState view;
    view.CameraAngleY = 25;
    view.ScreenOffsetY = 30;
    TRunImageInputs inputs;
    inputs.WatermarkPath = kWatermark;
    std::string written;
    std::string reason;
    ASSERT_TRUE(RenderRunImage(cache, view, inputs, kFrameWidth, kFrameHeight, folder.File("kreska.png"), {},
                               &written, &reason))
        << reason;
    EXPECT_EQ(written, folder.File("kreska.png"));
    const TRgbImage picture = DecodePng(ReadText(written));
    ASSERT_EQ(picture.Width, kFrameWidth);
    ASSERT_EQ(picture.Height, kFrameHeight);
    for (const double t : {0.2, 0.5, 0.8})
    {
        const TScreenPoint p = Project(view, -10 + 20 * t, -5 + 10 * t, 0);
        EXPECT_PIXEL_AROUND(picture, p.X, p.Y, (TRgb{255, 0, 0}), 0);
    }
    const TScreenPoint off = Project(view, -10, 5, 0);
    EXPECT_PIXEL_NEAR(picture, off.X, off.Y, (TRgb{255, 255, 255}), 0);
}

// Lines, polygons and the background, each where and as the view draws them.
TEST(SceneSvg, HoldsTheSceneAsTheViewShowsIt)
{
    TTolmoPathCache cache;
    cache.TurtleVisible = false;
    cache.BackgroundColour = {0, 0, 0.5f};
    AddLine(cache, {0, 0, 0}, {0, 10, 0}, {1, 0, 0}, {1, 0, 0});
    AddLine(cache, {0, 10, 0}, {10, 10, 3}, {1, 0, 0}, {0, 0, 1});
    AddLine(cache, {10, 10, 3}, {-4, 2, -7}, {2, -1, 0.5f}, {2, -1, 0.5f}); // channels beyond 0..1
    const size_t squareTriangles = AddSquare(cache, -15, -15, 0, 10, {0, 1, 0}).Triangles.size() / 3;
    TTolmoViewState view;
    view.CameraAngleX = -30;
    view.CameraAngleY = 40;
    view.ScreenOffsetX = 25;
    view.Zoom = -60;

    const std::string text = SceneSvg(cache, view, Size(kFrameWidth, kFrameHeight));
    const TSvgDocument svg = ParseSvg(text);
    ASSERT_TRUE(svg.Parsed) << text;
    ASSERT_FALSE(svg.Elements.empty());
    EXPECT_EQ(svg.Elements.front().Name, "svg");
    EXPECT_EQ(svg.Elements.front().Attributes.at("viewBox"), "0 0 160 120");
    ASSERT_EQ(svg.Count("line"), 3);
    EXPECT_EQ(svg.Count("polygon"), static_cast<int>(squareTriangles));
    ASSERT_EQ(svg.Count("rect"), 1);
    EXPECT_EQ(svg.All("rect")[0]->Attributes.at("fill"), "#000080");
    ASSERT_FALSE(svg.Comments.empty());
    EXPECT_NE(svg.Comments.front().find("jednolitymi kolorami"), std::string::npos);

    // endpoints where the view's projection puts them (pixel rows counted from the top)
    const auto lines = svg.All("line");
    const struct
    {
        TTolmoVector3 from, to;
    } drawn[] = {{{0, 0, 0}, {0, 10, 0}}, {{0, 10, 0}, {10, 10, 3}}, {{10, 10, 3}, {-4, 2, -7}}};
    for (const auto* line : lines)
    {
        // the drawing order may change with depth; find the line by its start
        bool found = false;
        for (const auto& d : drawn)
        {
            const TScreenPoint a = Project(view, d.from.X, d.from.Y, d.from.Z);
            const TScreenPoint b = Project(view, d.to.X, d.to.Y, d.to.Z);
            if (std::abs(line->Number("x1") - a.X) <= 1.5 && std::abs(line->Number("y1") - a.Y) <= 1.5)
            {
                found = true;
                EXPECT_NEAR(line->Number("x2"), b.X, 1.5);
                EXPECT_NEAR(line->Number("y2"), b.Y, 1.5);
            }
        }
        EXPECT_TRUE(found) << line->Attributes.at("x1") << "," << line->Attributes.at("y1");
    }
    // one colour, a gradient from red to blue, and a colour clamped as OpenGL clamps it
    std::vector<std::string> strokes;
    for (const auto* line : lines)
        strokes.push_back(line->Attributes.at("stroke"));
    EXPECT_NE(std::find(strokes.begin(), strokes.end(), "#ff0000"), strokes.end());
    EXPECT_NE(std::find(strokes.begin(), strokes.end(), "#ff0080"), strokes.end());
    ASSERT_EQ(svg.Count("linearGradient"), 1);
    const TSvgElement& gradient = *svg.All("linearGradient")[0];
    EXPECT_NE(std::find(strokes.begin(), strokes.end(), "url(#" + gradient.Attributes.at("id") + ")"), strokes.end());
    const auto stops = svg.All("stop");
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[0]->Attributes.at("stop-color"), "#ff0000");
    EXPECT_EQ(stops[1]->Attributes.at("stop-color"), "#0000ff");

    // the square keeps its colour
    for (const auto* polygon : svg.All("polygon"))
        EXPECT_EQ(polygon->Attributes.at("fill"), "#00ff00");
}

// What lies behind the camera is cut at the near plane; undefined points draw nothing; nearer
// shapes are drawn after farther ones whatever their order in the scene.
TEST(SceneSvg, ClipsAtTheNearPlaneAndPaintsFarFirst)
{
    TTolmoPathCache cache;
    cache.TurtleVisible = false;
    const TTolmoViewState view; // eye at z = 40 looking down -z
    AddLine(cache, {0, 0, 0}, {0, 0, 100}, {1, 0, 0}, {1, 0, 0});           // crosses the eye's plane
    AddLine(cache, {5, 5, 50}, {6, 6, 60}, {1, 0, 0}, {1, 0, 0});           // wholly behind the eye
    AddLine(cache, {0, 0, 0}, {std::numeric_limits<float>::quiet_NaN(), 0, 0}, {1, 0, 0}, {1, 0, 0});
    AddSquare(cache, -5, -5, 10, 10, {0, 0, 1}); // nearer, drawn first
    AddSquare(cache, -5, -5, -10, 10, {1, 1, 0});

    const std::string text = SceneSvg(cache, view, Size(400, 300));
    const TSvgDocument svg = ParseSvg(text);
    ASSERT_TRUE(svg.Parsed) << text;
    ASSERT_EQ(svg.Count("line"), 1) << text;
    const TSvgElement& line = *svg.All("line")[0];
    for (const char* coordinate : {"x1", "y1", "x2", "y2"})
        EXPECT_LT(std::abs(line.Number(coordinate)), 1e5) << coordinate;
    EXPECT_EQ(text.find("nan"), std::string::npos);
    EXPECT_EQ(text.find("inf"), std::string::npos);

    std::vector<std::string> fills;
    for (const auto* polygon : svg.All("polygon"))
        fills.push_back(polygon->Attributes.at("fill"));
    ASSERT_EQ(fills.size(), 4u);
    EXPECT_EQ(fills, (std::vector<std::string>{"#ffff00", "#ffff00", "#0000ff", "#0000ff"}));
}

// A textured polygon shows the colour that stands for its material; untriangulated polygons are
// filled by their outline; the turtle's marker is drawn when it is visible.
TEST(SceneSvg, MaterialsOutlinesAndTheTurtle)
{
    TTolmoPathCache cache;
    const TTODrawPolygon& textured = AddSquare(cache, 0, 0, 0, 5, {1, 1, 1}, 7);
    const size_t texturedTriangles = textured.Triangles.size() / 3;
    AddPolygon(cache, {{-10, 0, 0}, {-6, 0, 0}, {-8, 4, 0}}, {1, 0, 0}, 0, false);

    TSceneSvgOptions options = Size(320, 240);
    options.TextureColour = [](uint32_t id) -> std::optional<TTolmoColour> {
        if (id == 7)
            return TTolmoColour{0.2f, 0.4f, 0.6f};
        return std::nullopt;
    };
    const TSvgDocument svg = ParseSvg(SceneSvg(cache, TTolmoViewState{}, options));
    ASSERT_TRUE(svg.Parsed);
    std::map<std::string, int> fills;
    for (const auto* polygon : svg.All("polygon"))
        ++fills[polygon->Attributes.at("fill")];
    EXPECT_EQ(fills["#336699"], static_cast<int>(texturedTriangles));
    EXPECT_EQ(fills["#ff0000"], 1);
    EXPECT_EQ(fills["#80ff80"], 1); // the turtle's marker

    TTextureImage picture{2, 1, TPixelFormat::Rgb, {255, 0, 0, 0, 0, 255}};
    const TTolmoColour mean = AverageColour(picture);
    EXPECT_FLOAT_EQ(mean.R, 0.5f);
    EXPECT_FLOAT_EQ(mean.G, 0.0f);
    EXPECT_FLOAT_EQ(mean.B, 0.5f);
}

TEST(SceneSvg, WrittenWholeOrNotAtAll)
{
    TRenderTempFolder folder("svg_write");
    TTolmoPathCache cache;
    AddLine(cache, {0, 0, 0}, {0, 10, 0}, {1, 0, 0}, {1, 0, 0});
    const TTolmoViewState view;
    EXPECT_TRUE(WriteSceneSvg(folder.File("rysunek.svg"), cache, view, {}));
    EXPECT_EQ(ReadText(folder.File("rysunek.svg")), SceneSvg(cache, view, {}));
    EXPECT_FALSE(WriteSceneSvg(folder.File("brak/rysunek.svg"), cache, view, {}));
    fs::create_directory(folder.File("katalog.svg"));
    EXPECT_FALSE(WriteSceneSvg(folder.File("katalog.svg"), cache, view, {}));
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.Path))
        ++entries;
    EXPECT_EQ(entries, 2);
}

} // namespace
