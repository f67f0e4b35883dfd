/*
 * Turns a task text into HTML line by line. TaskTextHtml first splits the text into lines, then
 * keeps at most one open block, a paragraph or a list, which the close lambda ends on blank lines,
 * picture lines and changes of block kind. Inline handles **bold** inside a line, and HtmlEscaped
 * escapes every piece of text and each picture address.
 */
#include "exercises/TaskText.h"

#include <sstream>
#include <vector>

std::string HtmlEscaped(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char ch : text)
    {
        switch (ch)
        {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        // Escaping both kinds of quote lets the result sit inside either kind of attribute value,
        // as the picture's src does below.
        case '\'': out += "&#39;"; break;
        default: out += ch;
        }
    }
    return out;
}

namespace {

// Escaped text with **bold** parts; an unclosed ** stays as written.
std::string Inline(const std::string& text)
{
    std::string out;
    size_t at = 0;
    while (at < text.size())
    {
        const size_t open = text.find("**", at);
        const size_t close = open == std::string::npos ? std::string::npos : text.find("**", open + 2);
        // With no pair left, the rest, including a lone **, is escaped as plain text. For example,
        // "a **b** c **d" gives "a <b>b</b> c **d".
        if (close == std::string::npos)
        {
            out += HtmlEscaped(text.substr(at));
            break;
        }
        out += HtmlEscaped(text.substr(at, open - at));
        out += "<b>" + HtmlEscaped(text.substr(open + 2, close - open - 2)) + "</b>";
        at = close + 2;
    }
    return out;
}

} // namespace

std::string TaskTextHtml(const std::string& text, const std::function<std::string(const std::string&)>& pictureSource)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
    {
        // Drops the carriage return of CRLF line ends, so the blank-line test and the check for a
        // closing ')' still work.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    std::string html;
    enum class TBlock { None, Paragraph, List } block = TBlock::None;
    auto close = [&] {
        if (block == TBlock::Paragraph)
            html += "</p>\n";
        else if (block == TBlock::List)
            html += "</ul>\n";
        block = TBlock::None;
    };
    for (const std::string& line : lines)
    {
        if (line.find_first_not_of(" \t") == std::string::npos)
        {
            close();
            continue;
        }
        // Needs at least one character between "![](" and ")"; the name is substr(4, size - 5), so
        // "![](a.png)" (size 10) gives "a.png", while "![]()" is treated as ordinary text.
        if (line.rfind("![](", 0) == 0 && line.size() > 5 && line.back() == ')')
        {
            close();
            const std::string source = pictureSource ? pictureSource(line.substr(4, line.size() - 5)) : std::string();
            if (!source.empty())
                html += "<p><img src=\"" + HtmlEscaped(source) + "\" alt=\"\"></p>\n";
            continue;
        }
        if (line.rfind("- ", 0) == 0)
        {
            if (block != TBlock::List)
            {
                close();
                html += "<ul>\n";
                block = TBlock::List;
            }
            html += "<li>" + Inline(line.substr(2)) + "</li>\n";
            continue;
        }
        // A plain line right after a list item ends the list and opens a new paragraph; plain
        // lines that follow each other join one paragraph, separated by <br>.
        if (block == TBlock::List)
            close();
        if (block == TBlock::None)
        {
            html += "<p>";
            block = TBlock::Paragraph;
        }
        else
        {
            html += "<br>";
        }
        html += Inline(line);
    }
    close();
    return html;
}
