/*
 * Turns colour parameters into TTolmoColour values, using a fixed table of named colours, a list
 * of their comparable spellings built on first use, and small parsers for integers and "r, g, b"
 * triples. ParseColour trims the text and then tries three forms in order: a whole integer, a
 * table name when the text has no comma, and three comma-separated integers. FindColourName
 * searches the comparable list, whose order matches the table's, so the index it returns is a
 * table index and the first of two equal names wins.
 */
#include "graphics/NamedColours.h"

#include "text/PolishText.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>

namespace {

// Names are code page 1250 text; the comments show the spelling with Polish letters.
const TNamedColour kNamedColours[kNamedColourCount] = {
    {"akwamaryna", 0x7FFFD4},
    {"alabastrowy", 0xF0FFF0},
    {"amarantowy", 0xE61C66},
    {"ametystowy", 0x9966CC},
    {"antracytowy", 0x364135},
    {"arbuzowy", 0xFF6D66},
    {"atramentowy", 0x003153},
    {"bahama", 0xF9E04B},
    {"bananowy", 0xFEFE33},
    {"be\277owy", 0xC2B280}, // beżowy
    {"bia\263y", 0xFFFFFF}, // biały
    {"biskupi", 0xFF0080},
    {"b\263\352kit_kr\363lewski", 0x4169E1}, // błękit_królewski
    {"b\263\352kit_paryski", 0x0027C2}, // błękit_paryski
    {"b\263\352kit_pruski", 0x003153}, // błękit_pruski
    {"b\263\352kit_Th\351narda", 0x0300FD}, // błękit_Thénarda
    {"b\263\352kit_Turnbulla", 0x082E79}, // błękit_Turnbulla
    {"bordowy", 0x500000},
    {"br\271zowy", 0x964B00}, // brązowy
    {"brunatny", 0x70201F},
    {"brzoskwiniowy", 0xFFCC99},
    {"buraczkowy", 0x62002C},
    {"burgund", 0x600201},
    {"bursztynowy", 0xFFBF00},
    {"bury", 0x6B5636},
    {"ceglasty", 0xE96B39},
    {"chabrowy", 0x3300CC},
    {"chamois", 0xFFFFD2},
    {"cielisty", 0xFFE5B4},
    {"cyjan", 0x00FFFF},
    {"cyklamen", 0xA2007B},
    {"cynamonowy", 0x9D5B03},
    {"cynobrowy", 0xE34234},
    {"cytrynowy", 0xFDE910},
    {"czarny", 0x000000},
    {"czekoladowy", 0x7B3F00},
    {"czerwie\361_wzrokowa", 0xFC0300}, // czerwień_wzrokowa
    {"czerwie\361_\277elazowa", 0x801818}, // czerwień_żelazowa
    {"czerwony", 0xFF0000},
    {"ecru", 0xF5F5DC},
    {"eozyna", 0xC35C6F},
    {"feldgrau", 0x4D5D53},
    {"fioletowy", 0xB803FF},
    {"fio\263kowy", 0xEE82EE}, // fiołkowy
    {"fuksja", 0xFF00FF},
    {"go\263\352bi", 0xC6CECE}, // gołębi
    {"grafitowy", 0x36454F},
    {"granatowy", 0x000080},
    {"groszkowy", 0xCADC79},
    {"grynszpan", 0x00A693},
    {"heban", 0x3D2B1F},
    {"herbaciany", 0xCC5D5D},
    {"indygo", 0x4B0082},
    {"jagodowy", 0x800080},
    {"ja\234minowy", 0xCDEBA7}, // jaśminowy
    {"kakaowy", 0x906030},
    {"kanarkowy", 0xFFFF33},
    {"kardynalski", 0xA80808},
    {"karmazynowy", 0xDC143C},
    {"karminowy", 0x841839},
    {"kasztanowy", 0x4D1F1C},
    {"kawowy", 0x2C1B01},
    {"khaki", 0x618358},
    {"kobaltowy", 0x19247C},
    {"koniakowy", 0xC73C07},
    {"koralowy", 0xFF7F50},
    {"ko\234\346_s\263oniowa", 0xFFFFF0}, // kość_słoniowa
    {"kremowy", 0xFFFDD0},
    {"krwisty", 0xCF2929},
    {"lawendowy", 0xC9A2BF},
    {"lapis-lazuli", 0x3366CC},
    {"lazurowy", 0x007FFF},
    {"lila", 0xC8A2C8},
    {"lila_r\363\277", 0xDEB4CB}, // lila_róż
    {"liliowy", 0xDD9ECD},
    {"limonkowy", 0x93F600},
    {"\263ososiowy", 0xFA8072}, // łososiowy
    {"magenta", 0xFF00FF},
    {"ma\277enta", 0xFF0090}, // mażenta
    {"maho\361", 0xC04000}, // mahoń
    {"majtkowy", 0xE4BECF},
    {"makowy", 0xE21E13},
    {"malachitowy", 0x006633},
    {"malinowy", 0xEB0165},
    {"marchewkowy", 0xFFC000},
    {"marengo", 0x5B5D74},
    {"miedziany", 0xB87333},
    {"mi\352towy", 0xBCE27F}, // miętowy
    {"minia", 0xB22222},
    {"miodowy", 0xD5AD42},
    {"mleczny", 0xFFFFF0},
    {"modry", 0x4169E1},
    {"morelowy", 0xE9967B},
    {"morski", 0x008080},
    {"mosi\271dz", 0xD4C279}, // mosiądz
    {"mysi", 0xE3E7E6},
    {"niebieski", 0x0000FF},
    {"ober\277ynowy", 0x532338}, // oberżynowy
    {"ochra", 0xCC7722},
    {"oliwkowy", 0x808000},
    {"oran\277", 0xFFA500}, // oranż
    {"orzechowy", 0xBD9460},
    {"palisander", 0x532F28},
    {"patynowy", 0x6EBE9F},
    {"p\271sowy", 0xEDB5AE}, // pąsowy
    {"per\263owy", 0xFAFAE7}, // perłowy
    {"piaskowy", 0xF3ECDB},
    {"pistacjowy", 0x9FFB88},
    {"piwny", 0xFDE456},
    {"platynowy", 0xE5E4E2},
    {"p\263owy", 0xE1D9AC}, // płowy
    {"pomara\361czowy", 0xFFA500}, // pomarańczowy
    {"popielaty", 0xDBE3DE},
    {"porcelanowy", 0xFAF7E5},
    {"poziomkowy", 0xCF2F2F},
    {"purpurowy", 0x800080},
    {"rdzawy", 0x800000},
    {"r\363\277_indyjski", 0xC34444}, // róż_indyjski
    {"r\363\277_pompeja\361ski", 0xB80000}, // róż_pompejański
    {"r\363\277_wenecki", 0xF3B387}, // róż_wenecki
    {"r\363\277owy", 0xFFC0CB}, // różowy
    {"rubinowy", 0xD41B56},
    {"rudy", 0xCD5700},
    {"sadza_angielska", 0x3A3431},
    {"seledynowy", 0xACE1AE},
    {"sepia", 0xAC7A33},
    {"siarkowy", 0xEDFA8E},
    {"siny", 0x8AA4B7},
    {"siwy", 0xDED5D0},
    {"siena_palona", 0xE97451},
    {"s\263omkowy", 0xFFFF99}, // słomkowy
    {"smolisty", 0x0C2419},
    {"spi\277owy", 0xCD7F32}, // spiżowy
    {"srebrny", 0xC0C0C0},
    {"stalowy", 0x7A7D80},
    {"stare z\263oto", 0xCFB53B}, // stare złoto
    {"szafirowy", 0x082567},
    {"szafranowy", 0xF4C430},
    {"szary", 0x808080},
    {"szkar\263atny", 0xAD1111}, // szkarłatny
    {"szmaragdowy", 0x19A56F},
    {"\234liwkowy", 0x50344F}, // śliwkowy
    {"tabaczkowy", 0x866423},
    {"tango", 0x870121},
    {"trawiasty", 0x7CFC00},
    {"truskawkowy", 0xCF2942},
    {"turkusowy", 0x30D5C8},
    {"tycjan", 0xFF8000},
    {"ugier", 0xDA7C20},
    {"ultramaryna", 0x002D6E},
    {"umbra", 0x73542F},
    {"winny", 0x660033},
    {"wi\234niowy", 0x800000}, // wiśniowy
    {"woskowy", 0xE2E1A3},
    {"wrzosowy", 0xDBB0EF},
    {"ziele\361_butelkowa", 0x326647}, // zieleń_butelkowa
    {"ziele\361_jaskrawa", 0x00FF00}, // zieleń_jaskrawa
    {"ziele\361_Veronese", 0x33CC66}, // zieleń_Veronese
    {"ziele\361_wiosenna", 0xC0D727}, // zieleń_wiosenna
    {"ziele\361_zgni\263a", 0x6E6F2F}, // zieleń_zgniła
    {"zielony", 0x008000},
    {"z\263ocisty", 0xFFC125}, // złocisty
    {"z\263oty", 0xFFD700}, // złoty
    {"\277\363\263ty", 0xFFFF00}, // żółty
    {"bia\263y", 0xFFFFFF}, // biały
};

// The table's names as they are compared: Polish letters folded, then lower case, so that the
// names with capitals (zieleń_Veronese, błękit_Thénarda) can be named at all.
const std::vector<std::string>& ComparableNames()
{
    // Built once, on the first lookup, and kept for the rest of the run; each entry sits at the
    // same index as its table entry.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> result;
        result.reserve(kNamedColourCount);
        for (const TNamedColour& entry : kNamedColours) {
            std::string name = entry.Name;
            // Each character is folded in place before the whole name is lower-cased, so a letter
            // the fold changes is lower-cased in its folded form.
            for (char& ch : name)
                FoldPolishLetter(ch);
            result.push_back(LowerCaseCp1250(name));
        }
        return result;
    }();
    return names;
}

// Strips only spaces from both ends; tabs stay and make the number or name test fail, and an
// all-space text becomes empty.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// An optional sign and decimal digits that fit 32 bits, nothing else.
std::optional<int32_t> ParseInteger(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    std::string_view digits = text;
    if (digits.front() == '+' || digits.front() == '-')
        digits.remove_prefix(1);
    // A bare sign, a second sign or any non-digit (a space, a hex letter, a comma) makes the text
    // no number, so "lapis-lazuli" and "1, 2, 3" fall through to the other forms.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int64_t value = 0;
    // Leaving once the magnitude passes 2147483648 keeps the 64-bit sum from overflowing on long
    // digit strings; leading zeros cost nothing, so "0000000255" is 255.
    for (char c : digits) {
        value = value * 10 + (c - '0');
        if (value > 2147483648LL)
            return std::nullopt;
    }
    if (text.front() == '-')
        value = -value;
    // 2147483648 passes the loop only so that "-2147483648" is accepted; without a minus sign it
    // is rejected here.
    if (value > INT32_MAX || value < INT32_MIN)
        return std::nullopt;
    return static_cast<int32_t>(value);
}

TTolmoColour FromBytes(int r, int g, int b)
{
    // Example: 128 gives about 0.502, while 300 gives about 1.176 and -5 about -0.0196.
    return {r / 255.0f, g / 255.0f, b / 255.0f};
}

} // namespace

const TNamedColour* NamedColours()
{
    // Callers may index the result from 0 to kNamedColourCount - 1.
    return kNamedColours;
}

TTolmoColour TNamedColour::Colour() const
{
    // Example: 0xE61C66 gives bytes 230, 28 and 102.
    return FromBytes((Rgb >> 16) & 0xFF, (Rgb >> 8) & 0xFF, Rgb & 0xFF);
}

int FindColourName(std::string_view name)
{
    // The given name is only lower-cased, not folded, so it matches where its spelling already
    // equals the folded table name; the search is linear and stops at the first match.
    const std::string key = LowerCaseCp1250(std::string(name));
    const auto& names = ComparableNames();
    for (int i = 0; i < kNamedColourCount; ++i) {
        if (names[i] == key)
            return i;
    }
    return -1;
}

bool IsColourName(std::string_view name)
{
    return FindColourName(name) >= 0;
}

std::optional<TTolmoColour> ParseColour(std::string_view text)
{
    // Both the whole text and each part of a triple are trimmed, so " 12 , 34 , 56 " reads as 12,
    // 34, 56.
    text = Trim(text);
    if (const auto number = ParseInteger(text)) {
        // The number's hex digits, at least six, read as red, green and blue pairs from the left.
        char hex[16];
        // The number is formatted as unsigned 32-bit hex, and the first six digits are read.
        // Example: 255 gives "0000FF", so 0, 0, 255; 0x1234567 gives "1234567", read as 0x12,
        // 0x34, 0x56; -1 gives "FFFFFFFF", read as 255, 255, 255. Sixteen bytes hold the eight
        // digits of any 32-bit value.
        std::snprintf(hex, sizeof hex, "%06X", static_cast<uint32_t>(*number));
        // Pair i is the two characters starting at 2 * i, read in base 16, so each is 0 to 255.
        auto pair = [&](int i) { return std::stoi(std::string(hex + 2 * i, 2), nullptr, 16); };
        return FromBytes(pair(0), pair(1), pair(2));
    }
    const auto comma1 = text.find(',');
    if (comma1 == std::string_view::npos) {
        // Only the edges were trimmed, so a name holding a space is still found.
        const int index = FindColourName(text);
        if (index < 0)
            return std::nullopt;
        return kNamedColours[index].Colour();
    }
    const auto comma2 = text.find(',', comma1 + 1);
    // A single comma is a failure; such a text is not tried as a name.
    if (comma2 == std::string_view::npos)
        return std::nullopt;
    const auto r = ParseInteger(Trim(text.substr(0, comma1)));
    const auto g = ParseInteger(Trim(text.substr(comma1 + 1, comma2 - comma1 - 1)));
    // Blue runs to the end of the text, so in "1,2,3,4" it gets "3,4", which is no number.
    const auto b = ParseInteger(Trim(text.substr(comma2 + 1)));
    if (!r || !g || !b)
        return std::nullopt;
    return FromBytes(*r, *g, *b);
}
