/*
 * Gives back the pupil's own spelling of Polish letters in texts built from a folded copy of the
 * source. The constructor walks the source once, noting where lines start, whether any Polish
 * letter occurs, and for each prepared character which source character it came from; a quoted
 * letter takes as many prepared positions as its code is long. Name maps a prepared span back to
 * the source and keeps that text only if it folds to the given name. Words swaps each word of a
 * text for a Polish-lettered word of the given source line that folds to it.
 */
#include "diagram/DiagramText.h"

#include "text/PolishText.h"

#include <cctype>
#include <utility>

namespace
{

bool IsPolishLetter(char ch)
{
    // The character is a local copy, so only the fold's result counts here.
    return FoldPolishLetter(ch);
}

// Letters (Polish ones included), digits, "_" and ".": what a command or variable name is made of.
bool IsNameCharacter(char ch)
{
    const auto byte = static_cast<unsigned char>(ch);
    // A byte of 128 or more is a name character only when it is a Polish letter; std::isalnum is
    // given the unsigned value.
    if (byte >= 128)
        return IsPolishLetter(ch);
    return std::isalnum(byte) != 0 || ch == '_' || ch == '.';
}

std::string Folded(std::string text)
{
    for (char& ch : text)
        FoldPolishLetter(ch);
    return text;
}

} // namespace

TSourceSpelling::TSourceSpelling(std::string source)
    : FSource(std::move(source))
{
    bool quoted = false;
    FLineStarts.push_back(0);
    for (size_t i = 0; i < FSource.size(); ++i)
    {
        const char ch = FSource[i];
        // Each apostrophe toggles the quoted state; the apostrophe itself maps to one prepared
        // position.
        if (ch == '\'')
            quoted = !quoted;
        if (ch == '\n')
            FLineStarts.push_back(i + 1);
        const bool letter = IsPolishLetter(ch);
        FHasLetters = FHasLetters || letter;
        // Inside apostrophes a letter becomes its code; everything else keeps one character.
        const size_t width = quoted && letter ? PolishLetterCode(ch).size() : 1;
        // A quoted letter whose code is 3 characters long adds three entries holding the same
        // index, so three prepared positions map back to it.
        FSourceIndex.insert(FSourceIndex.end(), width, static_cast<int>(i));
    }
}

int TSourceSpelling::SourcePositionOf(int preparedPosition) const
{
    const int count = static_cast<int>(FSourceIndex.size());
    // Prepared and source positions both count from 1. Past the table's end, positions map one to
    // one beyond the source: with 10 entries and an 8-character source, position 12 gives 8 + 1 +
    // 1 = 10.
    if (preparedPosition >= 1 && preparedPosition <= count)
        return FSourceIndex[static_cast<size_t>(preparedPosition - 1)] + 1;
    return static_cast<int>(FSource.size()) + 1 + (preparedPosition - count - 1);
}

std::string TSourceSpelling::Name(int startPos, int endPos, const std::string& folded) const
{
    if (!FHasLetters || startPos < 1 || endPos < startPos)
        return folded;
    const int from = SourcePositionOf(startPos);
    const int to = SourcePositionOf(endPos);
    // An end that lies past the source keeps the folded name.
    if (to > static_cast<int>(FSource.size()))
        return folded;
    std::string spelled = FSource.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1));
    // A span that does not fold to exactly the builder's name is not used, so a wrong mapping
    // cannot change the text.
    return Folded(spelled) == folded ? spelled : folded;
}

std::string TSourceSpelling::Words(int line, const std::string& text) const
{
    if (!FHasLetters || line < 1 || line > static_cast<int>(FLineStarts.size()))
        return text;
    const size_t lineStart = FLineStarts[static_cast<size_t>(line - 1)];
    const size_t lineEnd = static_cast<size_t>(line) < FLineStarts.size() ? FLineStarts[static_cast<size_t>(line)] : FSource.size();
    // The line's words that hold a Polish letter, with their folded forms.
    std::vector<std::pair<std::string, std::string>> written;
    for (size_t i = lineStart; i < lineEnd;)
    {
        if (!IsNameCharacter(FSource[i]))
        {
            ++i;
            continue;
        }
        const size_t start = i;
        bool letters = false;
        while (i < lineEnd && IsNameCharacter(FSource[i]))
            letters = IsPolishLetter(FSource[i++]) || letters;
        if (letters)
        {
            std::string word = FSource.substr(start, i - start);
            written.emplace_back(Folded(word), std::move(word));
        }
    }
    if (written.empty())
        return text;

    std::string result;
    // Characters between words are copied. Each word becomes the first collected word whose folded
    // form equals it exactly (case counts), and stays as it is otherwise.
    for (size_t i = 0; i < text.size();)
    {
        if (!IsNameCharacter(text[i]))
        {
            result += text[i++];
            continue;
        }
        const size_t start = i;
        while (i < text.size() && IsNameCharacter(text[i]))
            ++i;
        const std::string word = text.substr(start, i - start);
        const std::string* spelled = &word;
        for (const auto& [folded, original] : written)
        {
            if (folded == word)
            {
                spelled = &original;
                break;
            }
        }
        result += *spelled;
    }
    return result;
}
