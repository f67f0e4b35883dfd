#pragma once

#include <cstdint>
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

// Exact equality of short texts (names of commands and variables), compared in place: for a
// few characters a loop costs less than the library call std::string's operator== makes.
inline bool SameShortText(const std::string& a, const std::string& b)
{
    const size_t size = a.size();
    if (size != b.size())
        return false;
    const char* x = a.data();
    const char* y = b.data();
    for (size_t i = 0; i < size; ++i)
    {
        if (x[i] != y[i])
            return false;
    }
    return true;
}
