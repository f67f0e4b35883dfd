// `tolmo run --page` opened in headless Chromium with every host unreachable: the 3D view draws
// the strokes in their colours, the replay at the middle shows the first half, the page asks for
// nothing outside itself, and a drawing too big for a page becomes a sketch that says so.

#include <gtest/gtest.h>

#include <png.h>

#include <filesystem>

#include "cli/CliRunner.h"
#include "webpage/WebPage.h"

namespace {

namespace fs = std::filesystem;

// Software WebGL (SwiftShader); no sandbox, as the tests run as root.
const char* const kChromium =
    "chromium --headless=new --no-sandbox --disable-gpu --use-angle=swiftshader --enable-unsafe-swiftshader "
    "--host-resolver-rules='MAP * ~NOTFOUND' --disable-background-networking --disable-component-update "
    "--disable-sync --no-first-run --virtual-time-budget=5000 --window-size=600,1400 ";

struct TShot
{
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Rgb;
};

std::string Browse(const fs::path& page, const std::string& fragment, const std::string& what, const std::string& name)
{
    const fs::path profile = CliScratchDir() / ("chromium-" + name);
    fs::remove_all(profile);
    const fs::path out = CliScratchDir() / (name + ".out");
    const std::string command = std::string(kChromium) + "--user-data-dir=" + ShellQuote(profile.string()) + " " + what
                                + " " + ShellQuote("file://" + page.string() + fragment) + " >" + ShellQuote(out.string())
                                + " 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return ReadWholeFile(out);
}

TShot Screenshot(const fs::path& page, const std::string& fragment, const std::string& name)
{
    const fs::path png = CliScratchDir() / (name + ".png");
    fs::remove(png);
    Browse(page, fragment, "--screenshot=" + ShellQuote(png.string()), name);
    TShot shot;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, png.string().c_str()))
        return shot;
    image.format = PNG_FORMAT_RGB;
    shot.Rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, shot.Rgb.data(), 0, nullptr))
        return shot;
    shot.Width = static_cast<int>(image.width);
    shot.Height = static_cast<int>(image.height);
    return shot;
}

struct TColourCount
{
    int Red = 0;
    int Blue = 0;
};

// Pure red and pure blue pixels of the view, above the program text (whose keywords are blue).
TColourCount CountView(const TShot& shot)
{
    TColourCount count;
    for (int y = 0; y < std::min(shot.Height, 560); ++y)
        for (int x = 0; x < shot.Width; ++x)
        {
            const uint8_t* p = shot.Rgb.data() + (static_cast<size_t>(y) * shot.Width + x) * 3;
            if (p[0] > 170 && p[1] < 90 && p[2] < 90)
                ++count.Red;
            if (p[2] > 170 && p[0] < 90 && p[1] < 90)
                ++count.Blue;
        }
    return count;
}

// URLs the page itself asked for (the browser's own services are not the page's): every
// request whose initiator is the file's opaque origin, outside file:, data: and blob:.
std::vector<std::string> OutsideRequests(const std::string& netLog)
{
    std::vector<std::string> found;
    const std::string initiator = "\"initiator\":\"null\"";
    for (size_t at = netLog.find(initiator); at != std::string::npos; at = netLog.find(initiator, at + 1))
    {
        // The event's parameters end where its phase begins.
        const size_t close = netLog.find("\"phase\"", at);
        const size_t url = netLog.find("\"url\":\"", at);
        if (url == std::string::npos || url > close)
            continue;
        const size_t start = url + 7;
        const std::string address = netLog.substr(start, netLog.find('"', start) - start);
        if (address.rfind("file:", 0) != 0 && address.rfind("data:", 0) != 0 && address.rfind("blob:", 0) != 0)
            found.push_back(address);
    }
    return found;
}

fs::path MakePage(const std::string& name, const std::string& program)
{
    const fs::path source = CliScratchDir() / (name + ".tgo");
    WriteWholeFile(source, program);
    const fs::path page = CliScratchDir() / (name + ".html");
    fs::remove(page);
    const TCliResult run = RunTolmo("run " + ShellQuote(source.string()) + " --page " + ShellQuote(page.string()));
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    return page;
}

// Forty red strokes, then forty blue ones beside them; the turtle hidden so that only strokes count.
const char* const kHalfAndHalf = "CZYŚĆ\nTOLMO.SCHOWAJ\nKOLOR 255 0 0\n"
                                 "POWTÓRZ 10 [IDŹ 150 PRAWO 90 IDŹ 4 PRAWO 90 IDŹ 150 LEWO 90 IDŹ 4 LEWO 90]\n"
                                 "KOLOR 0 0 255\n"
                                 "POWTÓRZ 10 [IDŹ 150 PRAWO 90 IDŹ 4 PRAWO 90 IDŹ 150 LEWO 90 IDŹ 4 LEWO 90]\n"
                                 "PISZ 'a <script>alert(1)</script> & b'\n";

TEST(PageInBrowser, ShowsTheDrawingReplaysHalfAndFetchesNothing)
{
    const fs::path page = MakePage("halves", kHalfAndHalf);
    ASSERT_TRUE(fs::exists(page));
    EXPECT_LT(fs::file_size(page), 1500u * 1000u);

    // The page ran its viewer (so what is seen is WebGL, not the still picture) and shows the
    // program's text as text.
    const fs::path netLog = CliScratchDir() / "halves-net.json";
    const std::string dom = Browse(page, "", "--dump-dom --log-net-log=" + ShellQuote(netLog.string()), "halves-dom");
    EXPECT_NE(dom.find("data-state=\"ready\""), std::string::npos) << "no WebGL in the browser";
    EXPECT_NE(dom.find("a &lt;script&gt;alert(1)&lt;/script&gt; &amp; b"), std::string::npos);
    EXPECT_EQ(dom.find("<script>alert"), std::string::npos);
    const std::string log = ReadWholeFile(netLog);
    ASSERT_NE(log.find("\"events\""), std::string::npos);
    EXPECT_EQ(OutsideRequests(log), std::vector<std::string>{});

    const TColourCount whole = CountView(Screenshot(page, "", "halves-whole"));
    EXPECT_GT(whole.Red, 300);
    EXPECT_GT(whole.Blue, 300);
    const TColourCount half = CountView(Screenshot(page, "#krok=40", "halves-half"));
    EXPECT_GT(half.Red, 300);
    EXPECT_LT(half.Blue, 20);
}

TEST(PageInBrowser, AnOutsideRequestIsCaught)
{
    // The check itself: a page that loads a picture from the network is found out.
    const fs::path page = CliScratchDir() / "outside.html";
    WriteWholeFile(page, "<!DOCTYPE html><html><body><img src=\"https://example.com/a.png\"></body></html>");
    const fs::path netLog = CliScratchDir() / "outside-net.json";
    Browse(page, "", "--dump-dom --log-net-log=" + ShellQuote(netLog.string()), "outside");
    EXPECT_EQ(OutsideRequests(ReadWholeFile(netLog)), std::vector<std::string>{"https://example.com/a.png"});
}

TEST(PageOfBigDrawing, KeepsThePictureAndASketchAndSaysSo)
{
    const fs::path page = MakePage("big", "POWTÓRZ 210000 [IDŹ 1 PRAWO 1]\n");
    const std::string html = ReadWholeFile(page);
    EXPECT_NE(html.find("id=\"simplified\""), std::string::npos);
    EXPECT_NE(html.find("210000 kresek"), std::string::npos);
    EXPECT_NE(html.find("data:image/png;base64,"), std::string::npos);
    EXPECT_NE(html.find("model: \"\""), std::string::npos);
    EXPECT_LT(html.size(), 1500u * 1000u);
    const TShot shot = Screenshot(page, "", "big");
    EXPECT_GT(shot.Width, 0);
}

} // namespace
