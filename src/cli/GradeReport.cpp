/*
 * Writes a self-contained HTML grading report. It holds the exercise title and task text, a
 * picture of the expected drawing, and a table of every graded program. Each program then gets a
 * section with pictures, its outcome, its differences and its numbered source. Pictures are
 * rendered off screen from drawings, encoded as PNG and embedded as base64 data addresses, so the
 * page needs no other files. Difference marks are extra strokes added to a copy of the pupil's
 * drawing, and texts the grading gives in code page 1250 pass through Utf8Of for the UTF-8 page.
 */
#include "cli/GradeReport.h"

#include <algorithm>
#include <cmath>

#include "exercises/CompareTexts.h"
#include "exercises/DrawingView.h"
#include "exercises/TaskText.h"
#include "graphics/ImageExport.h"
#include "graphics/TolmoPathCache.h"
#include "render/RunImage.h"
#include "text/AtomicFile.h"
#include "text/Encoding.h"
#include "text/ProgramFile.h"

namespace {

// Size of every rendered picture; kStyle repeats 360 by 270 for the placeholder box, so both must
// change together.
constexpr int kPictureWidth = 360;
constexpr int kPictureHeight = 270;
// Differences listed per program; any beyond this are counted in one closing item.
constexpr size_t kMaxListedDifferences = 50;
// Differences are drawn a little nearer to the eye than the strokes they lie on, so they show.
constexpr float kMarkLift = 0.02f;
// Dashes of missing strokes, in scene units; long pieces get longer dashes.
constexpr double kDash = 0.3;
// Cap on dashes per piece: since a piece gets length / 0.6 dashes, pieces 120 units or longer
// reach it.
constexpr int kMaxDashes = 200;
const TTolmoColour kMissingColour{1.0f, 0.0f, 0.0f};
const TTolmoColour kExtraColour{1.0f, 0.55f, 0.0f};
const TTolmoColour kRecolouredColour{0.6f, 0.0f, 0.8f};

// Standard base64 with '=' padding. Each three bytes become four digits; a last group of one byte
// gives two digits and "==", and one of two bytes gives three digits and "=".
std::string Base64(const std::vector<uint8_t>& bytes)
{
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3)
    {
        // Bytes past the end count as zero, and the padding tests below replace the digits only
        // those zeros would fill.
        const uint32_t n = static_cast<uint32_t>(bytes[i]) << 16
                           | (i + 1 < bytes.size() ? static_cast<uint32_t>(bytes[i + 1]) << 8 : 0)
                           | (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += kDigits[n >> 18 & 63];
        out += kDigits[n >> 12 & 63];
        out += i + 1 < bytes.size() ? kDigits[n >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
    }
    return out;
}

std::string PngDataUri(const std::vector<uint8_t>& png)
{
    return "data:image/png;base64," + Base64(png);
}

// The drawing rendered as the code window shows a scene, as an address to put in the page;
// empty when no picture could be rendered.
std::string PictureUri(const TDrawing& drawing, const TTolmoViewState& view)
{
    // Replayed into a fresh path cache. The turtle is hidden, and outlined polygons of three or
    // more vertices not yet triangulated are tessellated before rendering.
    TTolmoPathCache turtle;
    ReplayDrawing(drawing, turtle);
    turtle.TurtleVisible = false;
    for (const auto& polygon : turtle.DrawItems.Polygons())
        if (!polygon->Tessellated && polygon->Vertices.size() >= 3)
            polygon->Tessellate();
    // Rendered with default inputs, with no turtle model or textures set. A failed render or PNG
    // encoding gives an empty address, which Picture shows as the placeholder box.
    const std::optional<TRgbImage> capture = RenderRunCapture(turtle, view, TRunImageInputs{}, kPictureWidth, kPictureHeight);
    if (!capture)
        return {};
    const std::optional<std::vector<uint8_t>> png = EncodePng(*capture);
    return png ? PngDataUri(*png) : std::string();
}

TTolmoVector3 Lifted(TTolmoVector3 p)
{
    p.Z += kMarkLift;
    return p;
}

// Each mark is a one-colour stroke lifted by kMarkLift along Z.
void AddMark(TDrawing& drawing, const TTolmoVector3& from, const TTolmoVector3& to, const TTolmoColour& colour)
{
    drawing.Strokes.push_back({Lifted(from), Lifted(to), colour, colour, 0});
}

// A missing piece as red dashes.
void AddDashes(TDrawing& drawing, const TTolmoVector3& from, const TTolmoVector3& to)
{
    // A piece 3.1 long gives 3.1 / 0.6 ≈ 5.17, so 5 dashes on a scale of 9 parts: 0–1/9, 2/9–3/9 …
    // 8/9–1. The first dash starts at from and the last ends at to. A piece shorter than 1.2
    // becomes one dash covering it whole.
    const double length = std::hypot(to.X - from.X, to.Y - from.Y, to.Z - from.Z);
    const int dashes = std::clamp(static_cast<int>(length / (2 * kDash)), 1, kMaxDashes);
    auto at = [&](double t) {
        return TTolmoVector3{static_cast<float>(from.X + (to.X - from.X) * t),
                             static_cast<float>(from.Y + (to.Y - from.Y) * t),
                             static_cast<float>(from.Z + (to.Z - from.Z) * t)};
    };
    for (int i = 0; i < dashes; ++i)
        AddMark(drawing, at(static_cast<double>(2 * i) / (2 * dashes - 1)), at(static_cast<double>(2 * i + 1) / (2 * dashes - 1)),
                kMissingColour);
}

// The box of a fill difference, outlined across its plane's diagonal corners.
void AddBox(TDrawing& drawing, const TTolmoVector3& a, const TTolmoVector3& b, const TTolmoColour& colour)
{
    // Corners c and d complete the rectangle. d takes b's X with a's Y and Z, c takes a's X with
    // b's Y and Z, and the outline runs a, d, b, c and back to a.
    const TTolmoVector3 c{a.X, b.Y, a.Z == b.Z ? a.Z : b.Z};
    const TTolmoVector3 d{b.X, a.Y, a.Z};
    AddMark(drawing, a, d, colour);
    AddMark(drawing, d, b, colour);
    AddMark(drawing, b, c, colour);
    AddMark(drawing, c, a, colour);
}

// The pupil's drawing with what is missing (red, dashed), extra (orange) and in another colour
// (violet) drawn over it.
TDrawing MarkedDrawing(const TGradedProgram& program)
{
    // A copy of the pupil's drawing; the marks are appended after its own strokes.
    TDrawing marked = program.Run.Drawing;
    using K = TDrawingDifference::TKind;
    for (const TDrawingDifference& d : program.Comparison.Differences)
        switch (d.Kind)
        {
        case K::MissingStroke: AddDashes(marked, d.From, d.To); break;
        case K::ExtraStroke: AddMark(marked, d.From, d.To, kExtraColour); break;
        case K::WrongColourStroke: AddMark(marked, d.From, d.To, kRecolouredColour); break;
        case K::MissingFill: AddBox(marked, d.From, d.To, kMissingColour); break;
        case K::ExtraFill: AddBox(marked, d.From, d.To, kExtraColour); break;
        // A background difference gets no mark in the picture.
        case K::Background: break;
        }
    return marked;
}

// Takes the drawing by value and moves every stroke end and polygon outline vertex by the shift.
TDrawing Shifted(TDrawing drawing, const TTolmoVector3& shift)
{
    auto move = [&shift](TTolmoVector3& p) {
        p.X += shift.X;
        p.Y += shift.Y;
        p.Z += shift.Z;
    };
    for (TDrawnStroke& s : drawing.Strokes)
    {
        move(s.Start);
        move(s.End);
    }
    for (TDrawnPolygon& p : drawing.Polygons)
        for (TDrawnVertex& v : p.Outline)
            move(v.Position);
    return drawing;
}

std::string Picture(const std::string& uri, const std::string& caption)
{
    std::string html = "<figure>";
    // An empty address, from a failed render or encoding, gives the grey placeholder instead of an
    // image.
    if (uri.empty())
        html += "<div class=\"none\">(brak obrazka)</div>";
    else
        html += "<img src=\"" + uri + "\" width=\"" + std::to_string(kPictureWidth) + "\" height=\""
                + std::to_string(kPictureHeight) + "\" alt=\"" + HtmlEscaped(caption) + "\">";
    return html + "<figcaption>" + HtmlEscaped(caption) + "</figcaption></figure>";
}

// The program's text with line numbers, as the differences name lines.
std::string ProgramListing(const std::string& path)
{
    TProgramFileText file;
    std::string error;
    // A file that cannot be read shows its error in place of the listing.
    if (!ReadProgramFile(path, file, error))
        return "<p>" + HtmlEscaped(error) + "</p>";
    std::string html = "<pre>";
    for (size_t i = 0; i < file.Lines.size(); ++i)
    {
        std::string number = std::to_string(i + 1);
        // Numbers are right-aligned to four columns, so 7 gets three leading spaces; numbers of
        // four or more digits get none.
        number.insert(0, number.size() < 4 ? 4 - number.size() : 0, ' ');
        html += "<span class=\"ln\">" + number + "</span> " + HtmlEscaped(Utf16ToUtf8(file.Lines[i])) + "\n";
    }
    return html + "</pre>";
}

std::string Utf8Of(const std::string& cp1250)
{
    return Cp1250ToUtf8(cp1250);
}

const char kStyle[] = R"(<style>
body { font-family: sans-serif; margin: 2em; color: #222; }
table { border-collapse: collapse; }
th, td { border: 1px solid #bbb; padding: 0.3em 0.7em; text-align: left; }
tr.ok td.verdict { color: #1a7f1a; font-weight: bold; }
tr.bad td.verdict { color: #b42318; font-weight: bold; }
figure { display: inline-block; margin: 0 1em 1em 0; vertical-align: top; }
figure img, .none { border: 1px solid #bbb; }
.none { width: 360px; height: 270px; line-height: 270px; text-align: center; color: #888; }
.missing { color: #d00; } .extra { color: #e07000; } .recoloured { color: #90c; }
pre { background: #f6f6f6; padding: 0.7em; overflow-x: auto; }
.ln { color: #999; }
section { border-top: 2px solid #ddd; margin-top: 2em; }
</style>
)";

} // namespace

bool WriteGradeReport(const std::string& path, const TExercise& exercise, const TCompareOptions& options,
                      const std::vector<TGradedProgram>& programs)
{
    // Finds a task picture by name for TaskTextHtml; the first match wins, and an unknown name
    // gives an empty string.
    auto pictureByName = [&exercise](const std::string& name) {
        for (const TExercisePicture& picture : exercise.Pictures)
            if (picture.Name == name)
                return PngDataUri(picture.Png);
        return std::string();
    };
    // kStyle is put inline in the head so the page stands alone; the title is escaped both here
    // and in the heading.
    std::string html = "<!DOCTYPE html>\n<html lang=\"pl\">\n<head>\n<meta charset=\"utf-8\">\n<title>Raport: "
                       + HtmlEscaped(exercise.Title) + "</title>\n" + kStyle + "</head>\n<body>\n";
    html += "<h1>" + HtmlEscaped(exercise.Title) + "</h1>\n";
    html += TaskTextHtml(exercise.Text, pictureByName);
    // The top picture gets a view fitted to the expected drawing, with an empty drawing as the
    // second argument.
    html += Picture(PictureUri(exercise.Expected, ViewShowingAll(exercise.Expected, TDrawing{}, kPictureWidth, kPictureHeight)),
                    "Wz\xc3\xb3r");
    html += "\n<p>Na rysunkach uczni\xc3\xb3w <span class=\"missing\">czerwone kreski</span> pokazuj\xc4\x85, "
            "czego brakuje, <span class=\"extra\">pomara\xc5\x84" "czowe</span> \xe2\x80\x94 co jest zb\xc4\x99" "dne, "
            "a <span class=\"recoloured\">fioletowe</span> \xe2\x80\x94 co ma inny kolor ni\xc5\xbc we wzorze.</p>\n";

    html += "<table>\n<tr><th>Plik</th><th>Wynik</th><th>Brakuje</th><th>Zb\xc4\x99" "dne</th><th>Inny kolor</th><th>B\xc5\x82\xc4\x85" "d</th></tr>\n";
    for (size_t i = 0; i < programs.size(); ++i)
    {
        const TGradedProgram& p = programs[i];
        const bool compared = p.Run.Outcome == TRunOutcome::Finished;
        const bool ok = compared && p.Comparison.Matches();
        // Anchors #p1, #p2 … follow the programs' order and match the section ids below. Only
        // finished, matching programs get the ok row style.
        html += std::string("<tr class=\"") + (ok ? "ok" : "bad") + "\"><td><a href=\"#p" + std::to_string(i + 1) + "\">"
                + HtmlEscaped(p.Name) + "</a></td><td class=\"verdict\">" + HtmlEscaped(Utf8Of(GradeVerdict(p)))
                + "</td><td>" + (compared ? std::to_string(p.Comparison.MissingStrokes()) : "-") + "</td><td>"
                + (compared ? std::to_string(p.Comparison.ExtraStrokes()) : "-") + "</td><td>"
                + (compared ? std::to_string(p.Comparison.WrongColourStrokes()) : "-") + "</td><td>"
                + HtmlEscaped(Utf8Of(RunOutcomeText(p.Run))) + "</td></tr>\n";
    }
    html += "</table>\n";

    for (size_t i = 0; i < programs.size(); ++i)
    {
        const TGradedProgram& p = programs[i];
        html += "<section id=\"p" + std::to_string(i + 1) + "\">\n<h2>" + HtmlEscaped(p.Name) + ": "
                + HtmlEscaped(Utf8Of(GradeVerdict(p))) + "</h2>\n";
        // Programs that failed or ran too long still get pictures of what they drew; unreadable or
        // unbuilt ones get none.
        const bool drawn = p.Run.Outcome != TRunOutcome::Unreadable && p.Run.Outcome != TRunOutcome::NotBuilt;
        if (drawn)
        {
            // Both pictures through one camera, the expected one laid where it was compared.
            const TDrawing marked = MarkedDrawing(p);
            const TDrawing expected = Shifted(exercise.Expected, p.Comparison.Shift);
            // One view fits both drawings, so the pupil's picture and the pattern line up when set
            // side by side.
            const TTolmoViewState view = ViewShowingAll(marked, expected, kPictureWidth, kPictureHeight);
            html += Picture(PictureUri(marked, view), "Rysunek ucznia");
            html += Picture(PictureUri(expected, view), "Wz\xc3\xb3r");
            html += "\n";
        }
        // An unfinished run shows why it stopped; a finished one shows the comparison summary.
        if (p.Run.Outcome != TRunOutcome::Finished)
            html += "<p>" + HtmlEscaped(Utf8Of(RunOutcomeText(p.Run))) + "</p>\n";
        else
            html += "<p>" + HtmlEscaped(Utf8Of(ComparisonSummary(p.Comparison))) + "</p>\n";
        if (drawn && !p.Comparison.Differences.empty())
        {
            html += "<ul>\n";
            for (size_t d = 0; d < p.Comparison.Differences.size() && d < kMaxListedDifferences; ++d)
            {
                const TDrawingDifference& difference = p.Comparison.Differences[d];
                using K = TDrawingDifference::TKind;
                // Missing strokes and fills use the missing style, recoloured strokes their own,
                // and every other kind, background included, the extra style.
                const char* kind = difference.Kind == K::MissingStroke || difference.Kind == K::MissingFill ? "missing"
                                   : difference.Kind == K::WrongColourStroke                             ? "recoloured"
                                                                                                         : "extra";
                html += std::string("<li class=\"") + kind + "\">"
                        + HtmlEscaped(Utf8Of(DifferenceText(difference, options.ColoursMatter))) + "</li>\n";
            }
            // With 60 differences, 50 items are listed and a last item counts the other 10.
            if (p.Comparison.Differences.size() > kMaxListedDifferences)
                html += "<li>i " + std::to_string(p.Comparison.Differences.size() - kMaxListedDifferences)
                        + " innych r\xc3\xb3\xc5\xbcnic</li>\n";
            html += "</ul>\n";
        }
        // Each program's file is read again here for its listing.
        html += ProgramListing(p.Path) + "</section>\n";
    }
    html += "</body>\n</html>\n";
    std::string error;
    // The page is written in one go by WriteFileAtomically; its error text is dropped, and only
    // success or failure is returned.
    return WriteFileAtomically(path, html, error);
}
