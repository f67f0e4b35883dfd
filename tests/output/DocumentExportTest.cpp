/*
 * Tests build two export documents and check what each exporter makes of them. One document is
 * what the output panel shows and the other is a program's lines, both held as code page 1250
 * bytes. HTML must come out as UTF-8 with coloured spans, LaTeX must stay single-byte, RTF must be
 * pure ASCII with Unicode escapes, and plain text must be little-endian UTF-16. Further tests
 * check forced file extensions and dialog filters. The last ones call ExportToFile in a fresh
 * temporary folder, where success must replace the old file and any failure must leave the folder
 * as it was.
 */
#include <gtest/gtest.h>

#include "output/DocumentExport.h"
#include "output/TextOutputBuffer.h"
#include "text/Encoding.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Converts each UTF-8 literal to code page 1250, the form the exporters take as input.
std::vector<std::string> Cp(const std::vector<std::string>& utf8Lines)
{
    std::vector<std::string> lines;
    for (const std::string& line : utf8Lines)
        lines.push_back(Utf8ToCp1250(line));
    return lines;
}

// What PISZ left in the panel: a line with Polish letters and a number, a comment-like line with
// characters each format must escape, then the current line and the two empty ones.
TExportDocument PanelFixture()
{
    // A new buffer holds three empty lines; after the two EndLine calls the printed lines stand
    // above the current line and the two empty ones.
    TTextOutputBuffer output;
    output.AppendText(Utf8ToCp1250("Zażółć gęślą jaźń "));
    output.AppendText("3,5 ");
    output.AppendText("NP ");
    output.EndLine();
    output.AppendText("; uwaga {a} <b> & \\c");
    output.EndLine();
    // The file name is converted too, because every format repeats it in its title.
    return OutputDocument(output, Utf8ToCp1250("kółko.tgo"));
}

TExportDocument ProgramFixture()
{
    return ProgramDocument(Cp({"; kwadrat", "POWTÓRZ 4 [NP 50 PW 90]", "PISZ 'żółw'"}),
                           Utf8ToCp1250("kółko.tgo"));
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(DocumentExport, HtmlCarriesTitleFontColoursAndPolishText)
{
    // HTML output is UTF-8, so the code page text must match this file's UTF-8 literals.
    const std::string panel = ExportHtml(PanelFixture());
    EXPECT_TRUE(Contains(panel, "<meta charset=\"utf-8\">"));
    EXPECT_TRUE(Contains(panel, "<title>Tolmo 3D LOGO - kółko.tgo</title>"));
    EXPECT_TRUE(Contains(panel, "font-family: 'Courier New'"));
    EXPECT_TRUE(Contains(panel, "font-size: 13px"));
    // In the panel only 3,5 is coloured, in the panel's own number blue; NP stays plain because
    // the output scheme has no keywords.
    EXPECT_TRUE(Contains(panel, "Zażółć gęślą jaźń <span style=\"color: #0F00C4;\">3,5</span> NP \n"));
    // The whole comment-like line takes the comment colour; <, > and & are escaped as entities
    // while braces and the backslash pass through unchanged.
    EXPECT_TRUE(Contains(panel, "<span style=\"color: #007100;\">; uwaga {a} &lt;b&gt; &amp; \\c</span>\n"));
    // The panel knows no keywords.
    EXPECT_FALSE(Contains(panel, "#0000FF"));

    const std::string program = ExportHtml(ProgramFixture());
    EXPECT_TRUE(Contains(program, "<span style=\"color: #007100;\">; kwadrat</span>\n"));
    // Program lines use the program scheme, so keywords are blue and numbers take #400080 instead
    // of the panel's number blue.
    EXPECT_TRUE(Contains(program, "<span style=\"color: #0000FF;\">POWTÓRZ</span> "
                                  "<span style=\"color: #400080;\">4</span> ["
                                  "<span style=\"color: #0000FF;\">NP</span> "
                                  "<span style=\"color: #400080;\">50</span>"));
    EXPECT_TRUE(Contains(program, "<span style=\"color: #004000;\">'żółw'</span>"));
}

TEST(DocumentExport, LatexIsSingleByteWithColoursAndEscapes)
{
    const std::string tex = ExportLatex(PanelFixture());
    // LaTeX keeps the code page bytes and declares them through inputenc instead of escaping each
    // Polish letter.
    EXPECT_TRUE(Contains(tex, "\\usepackage[cp1250]{inputenc}"));
    EXPECT_TRUE(Contains(tex, Utf8ToCp1250("\\title{Tolmo 3D LOGO - kółko.tgo}")));
    EXPECT_TRUE(Contains(tex, Utf8ToCp1250("Zażółć gęślą jaźń \\textcolor[RGB]{15,0,196}{3,5} NP \n")));
    // Braces get a backslash and the backslash becomes \textbackslash{}, while <, > and & stay as
    // they are. Colours are written as decimal RGB, so #007100 becomes 0,113,0.
    EXPECT_TRUE(Contains(tex, "\\textcolor[RGB]{0,113,0}{; uwaga \\{a\\} <b> & \\textbackslash{}c}\n"));
    // Polish letters in code page 1250 bytes are not valid UTF-8, which proves no conversion to
    // UTF-8 took place.
    EXPECT_FALSE(IsValidUtf8(tex));
}

TEST(DocumentExport, RtfDeclaresColoursAndEscapesPolishLetters)
{
    const std::string rtf = ExportRtf(PanelFixture());
    // The document must begin with the RTF header that names code page 1250.
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1250", 0), 0u);
    EXPECT_TRUE(Contains(rtf, "Courier New;"));
    // The table opens with an empty auto entry, so \cf1 is black, \cf2 keyword blue, \cf3 comment
    // green, \cf4 the panel's number blue and \cf5 string green.
    EXPECT_TRUE(Contains(rtf, "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green113\\blue0;"
                              "\\red15\\green0\\blue196;\\red0\\green64\\blue0;}"));
    EXPECT_TRUE(Contains(rtf, "{\\title Tolmo 3D LOGO - k\\u243\\'f3\\u322\\'b3ko.tgo}"));
    // "Zażółć": ż, ó, ł, ć as Unicode escapes with their code page bytes; 3,5 in the number colour.
    EXPECT_TRUE(Contains(rtf, "\\cf1 Za\\u380\\'bf\\u243\\'f3\\u322\\'b3\\u263\\'e6 g"));
    // After the number the colour returns to \cf1. The space that ends that control word is
    // followed by the text's own space, which gives two spaces. Each line ends as \par and a
    // newline.
    EXPECT_TRUE(Contains(rtf, "\\cf4 3,5\\cf1  NP \\par\n"));
    // RTF escapes braces and the backslash by putting a backslash in front of them.
    EXPECT_TRUE(Contains(rtf, "\\cf3 ; uwaga \\{a\\} <b> & \\\\c\\par\n"));
    // Because of the escapes, every byte of the RTF output stays below 128.
    for (char ch : rtf)
        EXPECT_LT(static_cast<unsigned char>(ch), 128u);

    const std::string program = ExportRtf(ProgramFixture());
    // Ó is U+00D3 = 211, with D3 as its code page byte.
    EXPECT_TRUE(Contains(program, "\\cf2 POWT\\u211\\'d3RZ\\cf1  \\cf4 4"));
}

TEST(DocumentExport, PlainTextIsUtf16WithAMarkAndCrLf)
{
    // The expected text is exactly the four lines joined by CR LF, behind a byte order mark.
    const std::string bytes = ExportPlainText(Cp({"Zażółć 1", "", "2", ""}));
    const std::u16string expected = u"\uFEFFZażółć 1\r\n\r\n2\r\n";
    std::string expectedBytes;
    // Each UTF-16 unit is written low byte first, so the mark U+FEFF becomes the bytes FF FE.
    for (char16_t unit : expected)
    {
        expectedBytes += static_cast<char>(unit & 0xFF);
        expectedBytes += static_cast<char>(unit >> 8);
    }
    EXPECT_EQ(bytes, expectedBytes);
}

TEST(DocumentExport, FiltersAndForcedExtensions)
{
    struct Case
    {
        TExportFormat Format;
        const char* Chosen;
        const char* Written;
    };
    // A wrong extension is replaced in any letter case and a missing one is added. A dot in a
    // folder name does not count as an extension.
    const Case cases[] = {
        {TExportFormat::Html, "/tmp/wynik.htm", "/tmp/wynik.html"},
        {TExportFormat::Html, "/tmp/wynik", "/tmp/wynik.html"},
        {TExportFormat::Text, "/tmp/a.b/wynik.doc", "/tmp/a.b/wynik.txt"},
        {TExportFormat::Latex, "wynik.tex", "wynik.tex"},
        {TExportFormat::Rtf, "/tmp/wynik.RTF", "/tmp/wynik.rtf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExportFileName(c.Chosen, c.Format), c.Written);
    // Filters take the "description|patterns" form; the HTML filter accepts both extensions even
    // though .html is the one written.
    EXPECT_STREQ(ExportFormatInfo(TExportFormat::Latex).Filter, "Plik LaTeX  (*.tex)|*.tex");
    EXPECT_STREQ(ExportFormatInfo(TExportFormat::Html).Filter, "Dokument HTML (*.htm;*.html)|*.htm;*.html");
}

class ExportFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the trailing XXXXXX in place and creates a unique folder, so each test
        // starts empty.
        std::string pattern = (fs::temp_directory_path() / "tolmo-output-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Folder = pattern;
    }
    void TearDown() override { fs::remove_all(Folder); }

    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        // Reads the whole file as raw bytes, with no newline translation.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void Write(const fs::path& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Only the files the test made: no temporary file is left behind.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Folder))
            names.push_back(entry.path().filename().string());
        // Sorting makes the comparison independent of the directory's order.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path Folder;
};

TEST_F(ExportFileTest, WritesUnderTheForcedNameAndReplacesAnOldFile)
{
    // An old file already stands under the forced name and must be replaced.
    Write(Folder / "wynik.html", "stary");
    std::string written;
    std::string error;
    // The chosen .htm becomes .html, and written receives the path actually used.
    ASSERT_TRUE(ExportToFile((Folder / "wynik.htm").string(), TExportFormat::Html, PanelFixture(), written, error))
        << error;
    EXPECT_EQ(written, (Folder / "wynik.html").string());
    EXPECT_EQ(Read(written), ExportHtml(PanelFixture()));
    // Exactly one file remains, so nothing was left beside it.
    EXPECT_EQ(Names(), (std::vector<std::string>{"wynik.html"}));
}

TEST_F(ExportFileTest, FailuresAreReportedAndLeaveWhatWasThere)
{
    std::string written;
    std::string error;
    // A folder where the file should go.
    fs::create_directory(Folder / "wynik.rtf");
    // The file inside the folder shows that the failed export did not remove or empty the folder.
    Write(Folder / "wynik.rtf" / "inny.txt", "zostaje");
    EXPECT_FALSE(ExportToFile((Folder / "wynik.rtf").string(), TExportFormat::Rtf, PanelFixture(), written, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Read(Folder / "wynik.rtf" / "inny.txt"), "zostaje");

    // A folder that does not exist.
    error.clear();
    EXPECT_FALSE(ExportToFile((Folder / "brak" / "wynik.txt").string(), TExportFormat::Text, PanelFixture(), written,
                              error));
    EXPECT_FALSE(error.empty());
    // A missing folder is not created by the export.
    EXPECT_FALSE(fs::exists(Folder / "brak"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"wynik.rtf"}));
}

TEST_F(ExportFileTest, AWriteThatFailsHalfwayKeepsTheOldFile)
{
    Write(Folder / "wynik.tex", "stary plik");
    // The file size limit makes the write fail after a few bytes, even for the superuser.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process; with the signal
    // ignored, the write fails with an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // 16 bytes is less than the LaTeX preamble alone, so the write stops partway.
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string written;
    std::string error;
    const bool ok = ExportToFile((Folder / "wynik.tex").string(), TExportFormat::Latex, PanelFixture(), written, error);
    // The limit and the handler are restored before the checks, so reading files and later tests
    // are not limited.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_FALSE(error.empty());
    // The old content must survive, and Names shows that no partial file was left.
    EXPECT_EQ(Read(Folder / "wynik.tex"), "stary plik");
    EXPECT_EQ(Names(), (std::vector<std::string>{"wynik.tex"}));
}

} // namespace
