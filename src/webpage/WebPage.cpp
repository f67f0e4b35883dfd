/*
 * Builds one self-contained HTML page that shows a finished turtle drawing in 3D with a
 * stroke-by-stroke replay and the coloured program text. WebPageContentOf gathers the strokes,
 * turtle, background and a glTF model, or a thinned sketch when the scene has more than
 * kMaxPageStrokes strokes. The caller adds the still picture. WriteWebPage then loads three.js
 * through LoadThreeJs, builds the page with BuildWebPage and writes it. Every stroke list here has
 * the same layout of 12 floats per stroke, two vertices of x, y, z, r, g, b. PageStrokeVertices
 * produces it, SketchVertices thins it, and the embedded viewer script decodes it from base64.
 */
#include "webpage/WebPage.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "graphics/ImageExport.h"
#include "graphics/SceneSketch.h"
#include "graphics/TolmoPathCache.h"
#include "model3d/ModelWriters.h"
#include "model3d/PrintModelBuilder.h"
#include "model3d/PrintScene.h"
#include <algorithm>

namespace {

// Reads a file's bytes in binary mode. It gives false when the file cannot be opened and also when
// it is empty, so an empty three.js file counts the same as a missing one. bytes is overwritten
// even in the empty case.
bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    // Streaming the file buffer into the string stream copies the whole file in one step, with no
    // line handling.
    text << in.rdbuf();
    bytes = text.str();
    return !bytes.empty();
}

// Escapes the four characters that matter in HTML text and double-quoted attribute values.
// BuildWebPage uses it for the name in the title, the heading and the image's alt text. It works
// byte by byte, and a UTF-8 multibyte sequence never contains these ASCII bytes, so Polish letters
// pass through unchanged.
std::string Escaped(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (char ch : utf8)
    {
        switch (ch)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += ch;
        }
    }
    return out;
}

// A script's text inside <script>: a "</" in it would end the element early.
std::string ScriptSafe(const std::string& code)
{
    std::string out;
    out.reserve(code.size());
    for (size_t i = 0; i < code.size(); ++i)
    {
        out += code[i];
        // Only a '<' directly followed by '/' gets a backslash after it. For example "a</b"
        // becomes "a<\/b", while "a<b" and "a/b" stay as they are.
        if (code[i] == '<' && i + 1 < code.size() && code[i + 1] == '/')
            out += '\\';
    }
    return out;
}

// The coloured lines of the program as the HTML export writes them, without its frame.
std::string ColouredProgram(const TExportDocument& program)
{
    // Calls the HTML export and keeps what lies between the '>' closing the first "<pre" tag and
    // the last "</pre>". For "<pre class=x>ab</pre>" that is "ab".
    const std::string html = ExportHtml(program);
    const size_t open = html.find("<pre");
    const size_t start = open == std::string::npos ? std::string::npos : html.find('>', open);
    const size_t end = html.rfind("</pre>");
    // If there is no "<pre", no closing '>' or no "</pre>", or they are out of order, the result
    // is empty and the page shows an empty code block.
    if (start == std::string::npos || end == std::string::npos || end < start)
        return {};
    return html.substr(start + 1, end - start - 1);
}

// Formats a coordinate as a JavaScript number literal.
std::string Number(double value)
{
    // NaN or infinity would not be a valid literal in the data script, so it becomes 0.
    if (!std::isfinite(value))
        value = 0.0;
    char text[32];
    // %.6g keeps six significant digits, so 123.456789 gives "123.457" and 0.0000001 gives
    // "1e-07".
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// Converts a 0–1 colour channel to a 0–255 integer for the viewer's background colour. A
// non-finite value becomes 0 and an out-of-range one is clamped. For example 0.5 gives 127.5, and
// lround makes that 128.
std::string Channel(float value)
{
    const float clamped = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
    return std::to_string(static_cast<int>(std::lround(clamped * 255.0f)));
}

// The minified library carries no licence text; its copyright and MIT (Expat) licence go with it.
constexpr const char* kThreeLicence = R"(/**
 * three.js r111, copyright (c) 2010-2019 three.js authors, MIT (Expat) licence:
 *
 * Permission is hereby granted, free of charge, to any person obtaining a copy of this software
 * and associated documentation files (the "Software"), to deal in the Software without
 * restriction, including without limitation the rights to use, copy, modify, merge, publish,
 * distribute, sublicense, and/or sell copies of the Software, and to permit persons to whom the
 * Software is furnished to do so, subject to the following conditions:
 *
 * The above copyright notice and this permission notice shall be included in all copies or
 * substantial portions of the Software.
 *
 * THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR IMPLIED, INCLUDING
 * BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND
 * NONINFRINGEMENT. IN NO EVENT SHALL THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM,
 * DAMAGES OR OTHER LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM,
 * OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE SOFTWARE.
 */
)";

// The ids styled here match the markup written by BuildWebPage. The image and the canvas lie on
// top of each other in #view. The canvas stays hidden until the viewer adds the "live" class, and
// then the still image is hidden instead.
constexpr const char* kStyle = R"(
* { box-sizing: border-box; }
body { margin: 0; font-family: sans-serif; background: #f4f6fa; color: #1b1f29; }
header, main { max-width: 1100px; margin: 0 auto; padding: 0.6em 1em; }
h1 { font-size: 1.5em; margin: 0.3em 0; }
h2 { font-size: 1.2em; margin: 0.8em 0 0.3em; }
main { display: flex; flex-wrap: wrap; gap: 1em; }
#drawing { flex: 3 1 420px; min-width: 0; }
#program { flex: 2 1 320px; min-width: 0; }
#view { position: relative; width: 100%; aspect-ratio: 4 / 3; border: 1px solid #c6ccd8; background: #fff; touch-action: none; }
#view canvas, #view img { position: absolute; inset: 0; width: 100%; height: 100%; object-fit: contain; }
#view canvas { display: none; }
#view.live canvas { display: block; }
#view.live img { display: none; }
#controls { display: flex; align-items: center; gap: 0.6em; margin-top: 0.5em; flex-wrap: wrap; }
#controls input { flex: 1 1 160px; }
#controls button { font-size: 1em; padding: 0.3em 0.9em; }
.note { background: #fff6d5; border: 1px solid #e6d48a; padding: 0.4em 0.7em; }
pre.code { background: #fff; border: 1px solid #c6ccd8; padding: 0.6em; overflow: auto; font-size: 14px; font-family: 'DejaVu Sans Mono', monospace; white-space: pre; }
footer { text-align: center; font-size: 0.85em; color: #5c6475; padding: 1em; }
)";

// The viewer: the strokes as lines the replay cuts short, the model shown at the end, the turtle
// at the end of the last stroke drawn. "#krok=N" in the address opens the replay at stroke N.
constexpr const char* kViewer = R"(
(function () {
  var D = window.TOLMO_PAGE;
  var slider = document.getElementById('slider');
  var play = document.getElementById('play');
  var count = document.getElementById('count');
  var view = document.getElementById('view');
  var canvas = document.getElementById('scene');
  var total = D.strokeCount;
  slider.max = total;
  slider.value = total;
  var asked = /krok=(\d+)/.exec(location.hash);
  if (asked) slider.value = Math.min(total, parseInt(asked[1], 10));
  function label() { count.textContent = slider.value + ' z ' + total; }
  label();
  function bytes(text) {
    var bin = atob(text), out = new Uint8Array(bin.length);
    for (var i = 0; i < bin.length; i++) out[i] = bin.charCodeAt(i);
    return out;
  }
  var works = false;
  try {
    var probe = document.createElement('canvas');
    works = !!(window.WebGLRenderingContext && (probe.getContext('webgl') || probe.getContext('experimental-webgl')));
  } catch (e) { works = false; }
  if (!works || !window.THREE) {
    document.getElementById('nowebgl').hidden = false;
    slider.disabled = true;
    play.disabled = true;
    document.body.setAttribute('data-state', 'still');
    return;
  }
  view.classList.add('live');
  var renderer = new THREE.WebGLRenderer({ canvas: canvas, antialias: true, preserveDrawingBuffer: true });
  renderer.gammaOutput = true;
  renderer.gammaFactor = 2.2;
  renderer.setPixelRatio(window.devicePixelRatio || 1);
  var scene = new THREE.Scene();
  scene.background = new THREE.Color(D.background[0] / 255, D.background[1] / 255, D.background[2] / 255);
  var camera = new THREE.PerspectiveCamera(40, 4 / 3, 0.01, 100);
  camera.position.set(0, 0, 3.2);
  scene.add(camera);
  scene.add(new THREE.AmbientLight(0xffffff, 0.55));
  var light = new THREE.DirectionalLight(0xffffff, 0.65);
  light.position.set(1, 1.5, 2);
  camera.add(light);
  var controls = new THREE.OrbitControls(camera, canvas);

  var raw = new Float32Array(bytes(D.strokes).buffer);
  var vertices = raw.length / 6;
  var positions = new Float32Array(vertices * 3), colours = new Float32Array(vertices * 3);
  for (var v = 0; v < vertices; v++) {
    for (var k = 0; k < 3; k++) {
      positions[v * 3 + k] = raw[v * 6 + k];
      colours[v * 3 + k] = Math.pow(raw[v * 6 + 3 + k], 2.2); // the output is gamma-encoded again
    }
  }
  var geometry = new THREE.BufferGeometry();
  geometry.setAttribute('position', new THREE.BufferAttribute(positions, 3));
  geometry.setAttribute('color', new THREE.BufferAttribute(colours, 3));
  var lines = new THREE.LineSegments(geometry, new THREE.LineBasicMaterial({ vertexColors: THREE.VertexColors }));
  var world = new THREE.Group();
  world.add(lines);
  scene.add(world);

  var box = new THREE.Box3();
  if (vertices > 0) { geometry.computeBoundingBox(); box.copy(geometry.boundingBox); }
  box.expandByPoint(new THREE.Vector3(D.turtle[0], D.turtle[1], D.turtle[2]));
  var size = box.getSize(new THREE.Vector3());
  var longest = Math.max(size.x, size.y, size.z) || 1;
  var centre = box.getCenter(new THREE.Vector3());
  var scale = 2 / longest;
  world.scale.setScalar(scale);
  world.position.copy(centre).multiplyScalar(-scale);

  var turtle = new THREE.Mesh(new THREE.ConeBufferGeometry(longest * 0.025, longest * 0.06, 16),
                              new THREE.MeshLambertMaterial({ color: 0x2e9d3a }));
  turtle.visible = D.turtleVisible;
  world.add(turtle);

  var model = null;
  function show() {
    var n = parseInt(slider.value, 10);
    geometry.setDrawRange(0, n * 2);
    var whole = n >= total && model !== null;
    if (model) model.visible = whole;
    lines.visible = !whole;
    if (n >= total) turtle.position.set(D.turtle[0], D.turtle[1], D.turtle[2]);
    else if (n > 0) turtle.position.set(positions[(2 * n - 1) * 3], positions[(2 * n - 1) * 3 + 1], positions[(2 * n - 1) * 3 + 2]);
    else turtle.position.set(0, 0, 0);
    label();
    render();
  }
  function fit() {
    var w = canvas.clientWidth || 400, h = canvas.clientHeight || 300;
    renderer.setSize(w, h, false);
    camera.aspect = w / h;
    camera.updateProjectionMatrix();
    render();
  }
  function render() { renderer.render(scene, camera); }
  controls.addEventListener('change', render);
  window.addEventListener('resize', fit);
  slider.addEventListener('input', function () { stop(); show(); });

  var timer = null;
  function stop() {
    if (timer !== null) { clearInterval(timer); timer = null; play.textContent = 'Odtwórz'; }
  }
  play.addEventListener('click', function () {
    if (timer !== null) { stop(); return; }
    if (parseInt(slider.value, 10) >= total) slider.value = 0;
    var step = Math.max(1, Math.ceil(total / 300));
    play.textContent = 'Zatrzymaj';
    timer = setInterval(function () {
      slider.value = Math.min(total, parseInt(slider.value, 10) + step);
      show();
      if (parseInt(slider.value, 10) >= total) stop();
    }, 30);
  });

  function ready() {
    fit();
    show();
    document.body.setAttribute('data-state', 'ready');
  }
  if (D.model) {
    new THREE.GLTFLoader().parse(bytes(D.model).buffer, '', function (gltf) {
      model = gltf.scene;
      var mbox = new THREE.Box3().setFromObject(model);
      var msize = mbox.getSize(new THREE.Vector3());
      var mlong = Math.max(msize.x, msize.y, msize.z) || 1;
      var vlong = Math.max(size.x, size.y, size.z) || 1;
      var s = vertices > 0 ? vlong / mlong : longest / mlong;
      var mcentre = mbox.getCenter(new THREE.Vector3());
      var holder = new THREE.Group();
      holder.add(model);
      model.position.copy(mcentre).multiplyScalar(-1);
      holder.scale.setScalar(s);
      holder.position.copy(vertices > 0 ? geometry.boundingBox.getCenter(new THREE.Vector3()) : centre);
      world.add(holder);
      model = holder;
      ready();
    }, function () { ready(); });
  } else {
    ready();
  }
})();
)";

// The strokes of a drawing too big for a page: the sketch the view draws while turning, thinned
// evenly when even the sketch is too big.
std::vector<float> SketchVertices(const TTolmoPathCache& cache, const TTolmoViewState& view, const std::vector<float>& all)
{
    // Two vertices of six floats each make one stroke, the same layout PageStrokeVertices writes.
    constexpr size_t kFloatsPerStroke = 12;
    TSceneSketch sketch;
    // Gives the page picture's height in pixels over the visible height one unit from a camera
    // with a 45° vertical field of view. That is 600 / (2·tan 22.5°) ≈ 600 / 0.8284 ≈ 724.3.
    const double pixelsPerUnit = kPagePictureHeight / (2.0 * std::tan(22.5 * 3.14159265358979 / 180.0));
    // When the sketch reports no update, the full vertex list passed in is used instead, so there
    // is always something to thin.
    std::vector<float> vertices = sketch.Update(cache.DrawItems, view, pixelsPerUnit) ? sketch.Vertices() : all;
    const size_t strokes = vertices.size() / kFloatsPerStroke;
    // A sketch that already fits is returned whole.
    if (strokes <= kMaxPageStrokes)
        return vertices;
    std::vector<float> thinned;
    thinned.reserve(kMaxPageStrokes * kFloatsPerStroke);
    for (size_t i = 0; i < kMaxPageStrokes; ++i)
    {
        // Picks evenly spaced strokes in drawing order. i·strokes is divided before being scaled
        // to floats, so the start is always a whole stroke. With 500000 strokes, i = 1 starts at
        // stroke 2 and i = 2 at stroke 5. The result has exactly kMaxPageStrokes strokes.
        const size_t from = i * strokes / kMaxPageStrokes * kFloatsPerStroke;
        thinned.insert(thinned.end(), vertices.begin() + from, vertices.begin() + from + kFloatsPerStroke);
    }
    return thinned;
}

} // namespace

// Fills everything on the page except the still picture and its MIME type, which keep their
// defaults.
TWebPageContent WebPageContentOf(const std::string& nameUtf8, std::vector<std::string> programLinesCp1250,
                                 const TTolmoPathCache& cache, const TTolmoViewState& view,
                                 const std::map<uint32_t, std::shared_ptr<const TTextureImage>>& textures)
{
    TWebPageContent content;
    content.NameUtf8 = nameUtf8;
    content.Program = ProgramDocument(std::move(programLinesCp1250), "");
    content.TurtlePosition = cache.Position;
    content.TurtleVisible = cache.TurtleVisible;
    content.Background = cache.BackgroundColour;

    const TPrintScene scene = PrintSceneFromDrawItems(cache.DrawItems, textures);
    // The vertices of the whole scene are made first even for a big drawing, because
    // SketchVertices falls back to them.
    content.StrokeVertices = PageStrokeVertices(scene);
    content.OriginalStrokes = scene.Strokes.size();
    // Returns before building the model, so Glb stays empty for a simplified page and its viewer
    // shows only the lines.
    if (scene.Strokes.size() > kMaxPageStrokes)
    {
        content.Simplified = true;
        content.StrokeVertices = SketchVertices(cache, view, content.StrokeVertices);
        return content;
    }
    TPrintOptions options;
    // The viewer shows the model in the turtle's axes, over the strokes of the replay.
    options.LayFlat = false;
    // A thin tube of few sides looks the same on a screen and keeps the page light.
    options.TubeSides = 6;
    options.LineMm = 0.6;
    const TPrintModel model = BuildPrintModel(scene, options);
    // An empty model leaves Glb empty. The page's model string is then "", which is falsy in
    // JavaScript, so the viewer never runs the glTF loader.
    if (!model.Empty())
        content.Glb = EncodeGlb(model);
    return content;
}

// The page is built whole in memory before anything is written. On a three.js failure, errorUtf8
// already holds LoadThreeJs's message.
bool WriteWebPage(const TWebPageContent& content, const std::string& path, std::string& errorUtf8)
{
    const std::optional<TThreeJsFiles> three = LoadThreeJs(kThreeJsFolder, errorUtf8);
    if (!three)
        return false;
    const std::string page = BuildWebPage(content, *three);
    // Any write failure reports one fixed Polish message, with no detail from the file system.
    if (!WriteFileAtomically(path, reinterpret_cast<const uint8_t*>(page.data()), page.size()))
    {
        errorUtf8 = "Nie udało się zapisać strony.";
        return false;
    }
    return true;
}

// Each table entry pairs a path relative to folder with the field that receives its bytes, so
// adding a script means adding a field and a row.
std::optional<TThreeJsFiles> LoadThreeJs(const std::string& folder, std::string& errorUtf8)
{
    TThreeJsFiles files;
    const struct
    {
        const char* Name;
        std::string* Bytes;
    } wanted[] = {
        {"three.min.js", &files.Library},
        {"examples/js/controls/OrbitControls.js", &files.OrbitControls},
        {"examples/js/loaders/GLTFLoader.js", &files.GltfLoader},
    };
    // Stops at the first file that cannot be read and gives the same message whatever file it was.
    // The partly filled files are discarded.
    for (const auto& file : wanted)
        if (!ReadWholeFile(folder + "/" + file.Name, *file.Bytes))
        {
            errorUtf8 = "Nie da się zrobić strony, bo brakuje pakietu libjs-three (biblioteki three.js, która "
                        "pokazuje rysunek w 3D). Poproś nauczyciela, żeby go zainstalował.";
            return std::nullopt;
        }
    return files;
}

// Writes the start vertex and then the end vertex of each stroke, each as position followed by
// colour. One stroke from (0,0,0) to (1,0,0) gives 12 floats. Colours go in unchanged; the viewer
// raises them to the power 2.2 before drawing.
std::vector<float> PageStrokeVertices(const TPrintScene& scene)
{
    std::vector<float> vertices;
    vertices.reserve(scene.Strokes.size() * 12);
    for (const TPrintStroke& stroke : scene.Strokes)
        for (const auto& [point, colour] : {std::pair{stroke.Start, stroke.StartColour}, std::pair{stroke.End, stroke.EndColour}})
            vertices.insert(vertices.end(), {point.X, point.Y, point.Z, colour.R, colour.G, colour.B});
    return vertices;
}

std::string Base64(const uint8_t* data, size_t size)
{
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Room for whole groups of four digits, rounding up: 4 bytes reserve (6/3)·4 = 8 characters.
    out.reserve((size + 2) / 3 * 4);
    size_t i = 0;
    // Writing i + 2 < size rather than i < size − 2 avoids unsigned underflow when size is 0 or 1.
    // Empty input gives an empty string.
    for (; i + 2 < size; i += 3)
    {
        // Each byte is promoted to int before shifting, so the three bytes form one 24-bit number
        // split into four 6-bit digits.
        const uint32_t n = data[i] << 16 | data[i + 1] << 8 | data[i + 2];
        out += {kDigits[n >> 18], kDigits[n >> 12 & 63], kDigits[n >> 6 & 63], kDigits[n & 63]};
    }
    // One byte left over gives two digits and "==". For example, 4 input bytes are one full group
    // plus this case.
    if (i + 1 == size)
    {
        const uint32_t n = data[i] << 16;
        out += {kDigits[n >> 18], kDigits[n >> 12 & 63], '=', '='};
    }
    else if (i + 2 == size)
    {
        const uint32_t n = data[i] << 16 | data[i + 1] << 8;
        out += {kDigits[n >> 18], kDigits[n >> 12 & 63], kDigits[n >> 6 & 63], '='};
    }
    return out;
}

// The order of the parts matters. The markup comes before the scripts so the viewer finds its
// elements by id. The library comes before the controls and loader scripts that use it, and the
// TOLMO_PAGE data comes before the viewer that reads it.
std::string BuildWebPage(const TWebPageContent& content, const TThreeJsFiles& three)
{
    const std::string name = Escaped(content.NameUtf8);
    // The viewer uses this count as the slider's maximum and its starting value.
    const size_t strokes = content.StrokeVertices.size() / 12;
    std::string page;
    page += "<!DOCTYPE html>\n<html lang=\"pl\">\n<head>\n<meta charset=\"utf-8\">\n";
    page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    page += "<meta name=\"generator\" content=\"Tolmo 3D LOGO\">\n";
    page += "<title>" + name + " – Tolmo 3D LOGO</title>\n<style>" + std::string(kStyle) + "</style>\n</head>\n<body>\n";
    page += "<header><h1>" + name + "</h1></header>\n<main>\n<section id=\"drawing\">\n<h2>Rysunek</h2>\n";
    // The note gives the scene's full stroke count, not the thinned one.
    if (content.Simplified)
        page += "<p class=\"note\" id=\"simplified\">Ten rysunek ma " + std::to_string(content.OriginalStrokes)
                + " kresek – za dużo na jedną stronę. Obrazek pokazuje go całego, a widok 3D i odtwarzanie "
                  "pokazują uproszczony szkic.</p>\n";
    page += "<div id=\"view\">";
    // The still image is written only when there are picture bytes. Without it, a browser without
    // WebGL shows an empty frame.
    if (!content.Picture.empty())
        page += "<img id=\"still\" alt=\"Rysunek programu " + name + "\" src=\"data:" + content.PictureMime + ";base64,"
                + Base64(content.Picture.data(), content.Picture.size()) + "\">";
    // The viewer finds the canvas by the id "scene" and turns it into the WebGL renderer's canvas.
    page += "<canvas id=\"scene\" aria-label=\"Rysunek w 3D: obracaj myszą albo palcem, kółkiem lub dwoma palcami "
            "przybliżaj\"></canvas></div>\n";
    page += "<div id=\"controls\"><button id=\"play\" type=\"button\">Odtwórz</button>"
            "<input id=\"slider\" type=\"range\" min=\"0\" step=\"1\" aria-label=\"Ile kresek narysować\">"
            "<span>kreski: <span id=\"count\"></span></span></div>\n";
    page += "<p id=\"nowebgl\" class=\"note\" hidden>Ta przeglądarka nie umie pokazać rysunku w 3D, więc widać go "
            "tylko jako obrazek.</p>\n";
    page += "<p>Przeciągnij rysunek, żeby go obrócić; kółko myszy albo dwa palce przybliżają. Suwak i przycisk "
            "„Odtwórz” rysują go kreska po kresce.</p>\n</section>\n";
    // The coloured program is inserted as it is, without Escaped, so it must already be HTML.
    page += "<section id=\"program\">\n<h2>Program</h2>\n<pre class=\"code\">" + ColouredProgram(content.Program)
            + "</pre>\n</section>\n</main>\n<footer>Zrobione w Tolmo 3D LOGO.</footer>\n";

    // The licence comment and the minified library share one script element, and only the library
    // text passes through ScriptSafe.
    page += "<script>\n" + std::string(kThreeLicence) + ScriptSafe(three.Library) + "\n</script>\n";
    page += "<script>\n" + ScriptSafe(three.OrbitControls) + "\n</script>\n";
    page += "<script>\n" + ScriptSafe(three.GltfLoader) + "\n</script>\n";

    // The floats go into base64 as their raw in-memory bytes, and the viewer reads them back as a
    // Float32Array over the decoded buffer.
    const auto* strokeBytes = reinterpret_cast<const uint8_t*>(content.StrokeVertices.data());
    // An empty Glb gives model: "", which the viewer reads as having no model.
    page += "<script>\nwindow.TOLMO_PAGE = {\n  strokeCount: " + std::to_string(strokes) + ",\n  strokes: \""
            + Base64(strokeBytes, content.StrokeVertices.size() * sizeof(float)) + "\",\n  model: \""
            + Base64(content.Glb.data(), content.Glb.size()) + "\",\n  turtle: [" + Number(content.TurtlePosition.X)
            + ", " + Number(content.TurtlePosition.Y) + ", " + Number(content.TurtlePosition.Z)
            + "],\n  turtleVisible: " + (content.TurtleVisible ? "true" : "false") + ",\n  background: ["
            + Channel(content.Background.R) + ", " + Channel(content.Background.G) + ", "
            + Channel(content.Background.B) + "]\n};\n</script>\n";
    // The viewer script is inserted without ScriptSafe.
    page += "<script>" + std::string(kViewer) + "</script>\n</body>\n</html>\n";
    return page;
}
