#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

// All texts here are single-byte code page 1250.

// Raised when a text that should hold a number holds something else.
class EConvertError : public std::runtime_error
{
public:
    explicit EConvertError(const std::string& message);
};

// Replaces one of the 18 Polish letters by its ASCII base letter; false for any other character.
bool FoldPolishLetter(char& ch);

// "{#nnn}" with the letter's Unicode code point, or "" when ch is not a Polish letter.
std::string PolishLetterCode(char ch);

// Turns every "{#nnn}" code of a Polish letter back into the letter; other text is kept.
std::string DecodePolishLetters(const std::string& s);

// Folds Polish letters outside apostrophes and encodes them inside, ready for the parser.
std::string PrepareSourceText(const std::string& s);

// Adds the upper-cased word and every spelling with some of its Polish letters folded,
// skipping spellings the list already holds.
void AddSpellingVariants(std::vector<std::string>& list, const std::string& word);

// Upper and lower case by the rules of code page 1250, Polish letters included.
std::string UpperCaseCp1250(const std::string& s);
std::string LowerCaseCp1250(const std::string& s);
char UpperCaseCp1250(char ch);
char LowerCaseCp1250(char ch);

// Equal without regard to case (code page 1250 rules).
bool SameTextCp1250(const std::string& a, const std::string& b);

// Value of one hexadecimal digit; throws EConvertError for any other character.
int HexDigitValue(char ch);

// Value of a hexadecimal text modulo 2^32, read as a signed 32-bit integer; "" gives 0.
int32_t HexToInt(const std::string& s);

// Exact equality of short texts (names of commands and variables), compared in place: a few
// word-sized loads cost less than the library call std::string's operator== makes.
inline bool SameShortText(const std::string& a, const std::string& b)
{
    const size_t size = a.size();
    if (size != b.size())
        return false;
    const char* x = a.data();
    const char* y = b.data();
    // Whole words (of the type of `word`); the last one may overlap the one before, so every
    // length from four on needs no byte loop.
    auto same = [](auto word, const char* p, const char* q) {
        decltype(word) u = 0;
        decltype(word) v = 0;
        std::memcpy(&u, p, sizeof u);
        std::memcpy(&v, q, sizeof v);
        return u == v;
    };
    if (size >= 8)
    {
        for (size_t i = 0; i + 8 < size; i += 8)
        {
            if (!same(uint64_t{}, x + i, y + i))
                return false;
        }
        return same(uint64_t{}, x + size - 8, y + size - 8);
    }
    if (size >= 4)
        return same(uint32_t{}, x, y) && same(uint32_t{}, x + size - 4, y + size - 4);
    // Quoted one-letter names ("i) are the commonest of all.
    if (size >= 2)
        return same(uint16_t{}, x, y) && same(uint16_t{}, x + size - 2, y + size - 2);
    return size == 0 || x[0] == y[0];
}

// target = source for short texts: a text of the same length is overwritten in place, since two
// commands sharing an argument slot ("i, "x) swap names of one length at every step.
inline void CopyShortText(std::string& target, const std::string& source)
{
    const size_t size = source.size();
    if (target.size() != size || size > 16)
    {
        target = source;
        return;
    }
    char* x = target.data();
    const char* y = source.data();
    // Two words that may overlap, as in SameShortText.
    auto copy = [](auto word, char* p, const char* q) {
        std::memcpy(&word, q, sizeof word);
        std::memcpy(p, &word, sizeof word);
    };
    if (size >= 8)
    {
        copy(uint64_t{}, x, y);
        copy(uint64_t{}, x + size - 8, y + size - 8);
    }
    else if (size >= 4)
    {
        copy(uint32_t{}, x, y);
        copy(uint32_t{}, x + size - 4, y + size - 4);
    }
    else
    {
        for (size_t i = 0; i < size; ++i)
            x[i] = y[i];
    }
}
