/*
 * Handles the 18 Polish letters of code page 1250 for the parser and for name lookup.
 * PolishLetters pairs each byte with the ASCII letter it folds to and a "{#nnn}" code, and
 * LetterIndex finds a byte's entry in one look-up. PrepareSourceText folds letters outside
 * apostrophes and writes codes inside them, DecodePolishLetters turns codes back into letters, and
 * AddSpellingVariants lists folded spellings of a word. Byte-wise case rules, case-blind
 * comparison and hexadecimal parsing that throws EConvertError complete the file.
 */
#include "text/PolishText.h"

#include <array>
#include <unordered_set>

namespace
{

// One letter: its code page 1250 byte, the ASCII letter it folds to, and its six-character code.
struct TPolishLetter
{
    unsigned char Byte;
    char Folded;
    const char* Code;
};

const std::array<TPolishLetter, 18> PolishLetters = {{
    {165, 'A', "{#260}"}, {185, 'a', "{#261}"},
    {198, 'C', "{#262}"}, {230, 'c', "{#263}"},
    {202, 'E', "{#280}"}, {234, 'e', "{#281}"},
    {163, 'L', "{#321}"}, {179, 'l', "{#322}"},
    {209, 'N', "{#323}"}, {241, 'n', "{#324}"},
    {211, 'O', "{#211}"}, {243, 'o', "{#243}"},
    {140, 'S', "{#346}"}, {156, 's', "{#347}"},
    {143, 'Z', "{#377}"}, {159, 'z', "{#378}"},
    {175, 'Z', "{#379}"}, {191, 'z', "{#380}"},
}};

// Index into PolishLetters by byte, -1 for bytes that are not Polish letters.
struct TLetterIndex
{
    // Indexed by the unsigned byte value; signed char is wide enough for the 18 indexes, and -1
    // means none.
    std::array<signed char, 256> Of{};

    TLetterIndex()
    {
        Of.fill(-1);
        for (size_t i = 0; i < PolishLetters.size(); ++i)
            Of[PolishLetters[i].Byte] = static_cast<signed char>(i);
    }
};

// Built once, so FindLetter needs no search.
const TLetterIndex LetterIndex;

const TPolishLetter* FindLetter(char ch)
{
    const int i = LetterIndex.Of[static_cast<unsigned char>(ch)];
    return i < 0 ? nullptr : &PolishLetters[static_cast<size_t>(i)];
}

// Every code is "{#" + three digits + "}", so a code starting at pos is recognised by its digits.
const TPolishLetter* FindCodeAt(const std::string& s, size_t pos)
{
    // The shape test rejects texts too short for six characters, or lacking brace and hash, before
    // the 18 comparisons; "{#999}" has the shape but matches no code and gives nullptr.
    if (pos + 6 > s.size() || s[pos] != '{' || s[pos + 1] != '#' || s[pos + 5] != '}')
        return nullptr;
    for (const TPolishLetter& letter : PolishLetters)
    {
        if (s.compare(pos, 6, letter.Code) == 0)
            return &letter;
    }
    return nullptr;
}

} // namespace

EConvertError::EConvertError(const std::string& message)
    : std::runtime_error(message)
{
}

bool FoldPolishLetter(char& ch)
{
    const TPolishLetter* letter = FindLetter(ch);
    if (!letter)
        return false;
    ch = letter->Folded;
    return true;
}

std::string PolishLetterCode(char ch)
{
    const TPolishLetter* letter = FindLetter(ch);
    return letter ? std::string(letter->Code) : std::string();
}

std::string DecodePolishLetters(const std::string& s)
{
    // Without any "{#" no code can be present, so a copy is returned without a scan.
    if (s.find("{#") == std::string::npos)
        return s;
    std::string result;
    result.reserve(s.size());
    size_t i = 0;
    while (i < s.size())
    {
        // An unmatched "{" is copied and scanning resumes at the next character, so a stray brace
        // right before a code keeps the brace and still decodes the code.
        const TPolishLetter* letter = s[i] == '{' ? FindCodeAt(s, i) : nullptr;
        if (letter)
        {
            result += static_cast<char>(letter->Byte);
            i += 6;
        }
        else
        {
            result += s[i];
            ++i;
        }
    }
    return result;
}

std::string PrepareSourceText(const std::string& s)
{
    std::string result;
    result.reserve(s.size() + s.size() / 8);
    bool quoted = false; // the apostrophe count so far is odd
    for (char ch : s)
    {
        // The apostrophe toggles before the letter check, so it is copied itself; a Polish letter
        // after one apostrophe becomes its code, and after the closing one it is folded again.
        if (ch == '\'')
            quoted = !quoted;
        const TPolishLetter* letter = FindLetter(ch);
        if (!letter)
            result += ch;
        else if (quoted)
            result += letter->Code;
        else
            result += letter->Folded;
    }
    return result;
}

void AddSpellingVariants(std::vector<std::string>& list, const std::string& word)
{
    // present starts with the list's own entries, so a spelling already listed is not added a
    // second time.
    std::unordered_set<std::string> present(list.begin(), list.end());
    auto add = [&](const std::string& w)
    {
        if (present.insert(w).second)
            list.push_back(w);
    };

    // Letters are found in the upper-cased word, so only the capital forms are matched and every
    // variant is upper case.
    const std::string upper = UpperCaseCp1250(word);
    std::vector<size_t> positions;
    for (size_t i = 0; i < upper.size(); ++i)
    {
        if (FindLetter(upper[i]))
            positions.push_back(i);
    }

    // Counting through the subsets with the last letter as the lowest bit gives the same
    // order as folding the letters one by one from the front.
    const size_t k = positions.size();
    // Each of the k letters is folded or kept, giving 2^k variants, and mask 0 is the upper-cased
    // word itself; example: two letters give masks 0 to 3, and mask 1 folds only the second
    // letter.
    const uint64_t count = k >= 64 ? UINT64_MAX : (uint64_t{1} << k);
    for (uint64_t mask = 0; mask < count; ++mask)
    {
        std::string variant = upper;
        for (size_t j = 0; j < k; ++j)
        {
            // Bit k-1-j belongs to letter j, so the lowest bit is the last letter.
            if (mask & (uint64_t{1} << (k - 1 - j)))
                FoldPolishLetter(variant[positions[j]]);
        }
        add(variant);
    }
}

char UpperCaseCp1250(char ch)
{
    const unsigned char b = static_cast<unsigned char>(ch);
    // ASCII letters differ from their capitals by 32.
    if (b >= 'a' && b <= 'z')
        return static_cast<char>(b - 32);
    switch (b)
    {
    case 0x9A: case 0x9C: case 0x9D: case 0x9E: case 0x9F: // š ś ť ž ź
        return static_cast<char>(b - 0x10);
    case 0xB3: return static_cast<char>(0xA3); // ł
    case 0xB9: return static_cast<char>(0xA5); // ą
    case 0xBA: return static_cast<char>(0xAA); // ş
    case 0xBE: return static_cast<char>(0xBC); // ľ
    case 0xBF: return static_cast<char>(0xAF); // ż
    default:
        break;
    }
    if (b >= 0xE0 && b <= 0xFE && b != 0xF7) // ŕ to ţ, without ÷
        return static_cast<char>(b - 0x20);
    return ch;
}

char LowerCaseCp1250(char ch)
{
    const unsigned char b = static_cast<unsigned char>(ch);
    if (b >= 'A' && b <= 'Z')
        return static_cast<char>(b + 32);
    switch (b)
    {
    case 0x8A: case 0x8C: case 0x8D: case 0x8E: case 0x8F: // Š Ś Ť Ž Ź
        return static_cast<char>(b + 0x10);
    case 0xA3: return static_cast<char>(0xB3); // Ł
    case 0xA5: return static_cast<char>(0xB9); // Ą
    case 0xAA: return static_cast<char>(0xBA); // Ş
    case 0xBC: return static_cast<char>(0xBE); // Ľ
    case 0xAF: return static_cast<char>(0xBF); // Ż
    default:
        break;
    }
    if (b >= 0xC0 && b <= 0xDE && b != 0xD7) // Ŕ to Ţ, without ×
        return static_cast<char>(b + 0x20);
    return ch;
}

std::string UpperCaseCp1250(const std::string& s)
{
    std::string result(s);
    for (char& ch : result)
        ch = UpperCaseCp1250(ch);
    return result;
}

std::string LowerCaseCp1250(const std::string& s)
{
    std::string result(s);
    for (char& ch : result)
        ch = LowerCaseCp1250(ch);
    return result;
}

bool SameTextCp1250(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        // Both sides are upper-cased, so a letter equals its other case, while bytes without case
        // compare as they are.
        if (UpperCaseCp1250(a[i]) != UpperCaseCp1250(b[i]))
            return false;
    }
    return true;
}

int HexDigitValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    throw EConvertError("'" + std::string(1, ch) + "' is not a valid hexadecimal digit");
}

int32_t HexToInt(const std::string& s)
{
    // Unsigned arithmetic wraps at 2^32 without undefined behaviour.
    uint32_t sum = 0;
    uint32_t weight = 1;
    // Reads from the last digit with weights 1, 16, 256 and so on; example: "FF" gives 15 + 15 ×
    // 16 = 255, and "FFFFFFFF" gives 0xFFFFFFFF, returned as -1. From the ninth digit on the
    // weight has wrapped to 0, so such digits are checked but add nothing.
    for (size_t i = s.size(); i-- > 0;)
    {
        sum += static_cast<uint32_t>(HexDigitValue(s[i])) * weight;
        weight *= 16u;
    }
    return static_cast<int32_t>(sum);
}
