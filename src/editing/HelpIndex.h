#pragma once

#include <string>
#include <unordered_map>

// Which help page tells about a word of a program: F1 with the caret on a command opens its page.
// The help lists every page's words, one a line ("IDZ<tab>idz", UTF-8); a word is found whatever
// its letter case and whichever of its Polish letters are written without their marks.
class THelpIndex
{
public:
    static THelpIndex Parse(const std::string& utf8Lines);

    // The page (a file name without ".html") of the word, given in code page 1250; "" for none.
    std::string PageOf(const std::string& wordCp1250) const;

private:
    // Folded upper-case word → page.
    std::unordered_map<std::string, std::string> FPages;
};

// The word of a line (code page 1250) that the caret stands in or just after; "" between words
// and for a variable (":bok") or a quoted word ("bok).
std::string WordAtCaret(const std::string& lineCp1250, size_t caret);
