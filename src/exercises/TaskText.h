#pragma once

#include <functional>
#include <string>

// The task text of an exercise as HTML (UTF-8 in, UTF-8 out): paragraphs split by empty lines,
// **bold**, lines starting with "- " as a list, a line "![](NAME)" as the picture whose address
// pictureSource gives (no picture when it gives nothing). Everything else is plain text,
// escaped.
std::string TaskTextHtml(const std::string& text, const std::function<std::string(const std::string&)>& pictureSource);

// Text escaped for HTML.
std::string HtmlEscaped(const std::string& text);
