// The page itself: the program's text can never become markup or script, three.js comes with
// its licence, and a missing libjs-three is told plainly.

#include <gtest/gtest.h>

#include "webpage/WebPage.h"

namespace {

TThreeJsFiles FakeThree()
{
    return {"var THREE={};/* a </script> inside the library */", "/* controls */", "/* loader */"};
}

size_t Occurrences(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

TEST(WebPage, ProgramTextAndNameAreEscapedAndScriptsCannotEndEarly)
{
    TWebPageContent content;
    content.NameUtf8 = "a<b>&c";
    content.Program = ProgramDocument({"PISZ '<script>alert(1)</script> & ko' ; <b>"}, "x");
    const std::string page = BuildWebPage(content, FakeThree());
    EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt; &amp; ko"), std::string::npos);
    EXPECT_EQ(page.find("<script>alert"), std::string::npos);
    EXPECT_NE(page.find("<title>a&lt;b&gt;&amp;c"), std::string::npos);
    // Our five scripts, each closed once; the library's own "</script>" text is defused.
    EXPECT_EQ(Occurrences(page, "</script>"), 5u);
    EXPECT_NE(page.find("<\\/script>"), std::string::npos);
    EXPECT_NE(page.find("<html lang=\"pl\">"), std::string::npos);
    EXPECT_NE(page.find("name=\"viewport\""), std::string::npos);
    EXPECT_NE(page.find("Permission is hereby granted"), std::string::npos);
}

TEST(WebPage, MissingLibraryIsToldInPolish)
{
    std::string error;
    EXPECT_FALSE(LoadThreeJs("/nonexistent/three", error));
    EXPECT_NE(error.find("libjs-three"), std::string::npos);
    EXPECT_NE(error.find("Nie da się zrobić strony"), std::string::npos);
}

TEST(WebPage, Base64OfEveryTailLength)
{
    const uint8_t bytes[] = {'M', 'a', 'n', 0xFF, 0x00};
    EXPECT_EQ(Base64(bytes, 0), "");
    EXPECT_EQ(Base64(bytes, 1), "TQ==");
    EXPECT_EQ(Base64(bytes, 2), "TWE=");
    EXPECT_EQ(Base64(bytes, 3), "TWFu");
    EXPECT_EQ(Base64(bytes, 5), "TWFu/wA=");
}

} // namespace
