/*
 * Checks how task text becomes HTML: a blank line splits paragraphs, a single line end (bare or
 * CRLF) becomes a break, lines opening with "- " form a list, and paired double asterisks turn
 * bold. A picture takes its address from the lookup, and a name the lookup answers with an empty
 * string leaves nothing. Angle brackets, ampersands and quotes are escaped.
 */
#include <gtest/gtest.h>

#include "exercises/TaskText.h"

namespace {

TEST(TaskText, ParagraphsBoldListsAndPictures)
{
    const std::string text = "Narysuj **dom** <ten>.\nDrugi wiersz\r\n\n- ściany\n- dach & komin\n![](szkic)\n![](brak)\nKoniec **bez końca";
    const std::string html = TaskTextHtml(text, [](const std::string& name) {
        return name == "szkic" ? std::string("data:image/png;base64,AAAA") : std::string();
    });
    // An unpaired "**" is left as it stands in the text.
    EXPECT_EQ(html, "<p>Narysuj <b>dom</b> &lt;ten&gt;.<br>Drugi wiersz</p>\n"
                    "<ul>\n<li>ściany</li>\n<li>dach &amp; komin</li>\n</ul>\n"
                    "<p><img src=\"data:image/png;base64,AAAA\" alt=\"\"></p>\n"
                    "<p>Koniec **bez końca</p>\n");
    // A picture's address cannot break out of its attribute.
    EXPECT_EQ(TaskTextHtml("![](x)", [](const std::string&) { return std::string("\" onerror=\"x"); }),
              "<p><img src=\"&quot; onerror=&quot;x\" alt=\"\"></p>\n");
}

} // namespace
