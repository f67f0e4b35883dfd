#include "editing/CompletionOffer.h"

#include "editing/EditorWords.h"
#include "graphics/NamedColours.h"
#include "text/Encoding.h"

#include <algorithm>
#include <unordered_set>

namespace {

// The commands whose next word is a colour or a material, in their compared form.
constexpr std::string_view kColourCommands[] = {"KOL", "KOLOR", "TLO"};
// A second colour name may follow the first one (lines from one colour to the other).
constexpr std::string_view kTwoColourCommands[] = {"KOL", "KOLOR"};
constexpr std::string_view kMaterialCommands[] = {"MAT", "MATERIAL"};
// After it the pupil names a new procedure.
constexpr std::string_view kProcedureHeader = "OTO";

template <size_t N>
bool IsOneOf(const std::string& form, const std::string_view (&names)[N])
{
    for (std::string_view name : names)
    {
        if (form == name)
            return true;
    }
    return false;
}

bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

// A word character that may begin a name (digits, dots and underscores may not).
bool IsLetter(char ch)
{
    return IsWordCharacter(ch) && !IsDigit(ch) && ch != '.' && ch != '_';
}

bool IsBlank(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\xA0';
}

struct TLineToken
{
    std::string_view Text;
    bool Name = false; // a word that begins with a letter: a command, a procedure or a colour
    bool Value = false; // a number, a variable or a text
};

// The tokens of the line before the caret; false when the caret stands in a comment or inside
// a text in apostrophes, where nothing is offered.
bool SplitLine(std::string_view line, std::vector<TLineToken>& tokens)
{
    size_t i = 0;
    while (i < line.size())
    {
        const char ch = line[i];
        const size_t start = i;
        if (IsBlank(ch))
        {
            ++i;
            continue;
        }
        if (ch == ';')
            return false;
        if (ch == '\'')
        {
            // Two apostrophes in a row stand for one inside the text.
            ++i;
            while (true)
            {
                if (i >= line.size())
                    return false;
                if (line[i] == '\'' && i + 1 < line.size() && line[i + 1] == '\'')
                    i += 2;
                else if (line[i++] == '\'')
                    break;
                else
                    continue;
            }
            tokens.push_back({line.substr(start, i - start), false, true});
            continue;
        }
        if (IsWordCharacter(ch))
        {
            while (i < line.size() && IsWordCharacter(line[i]))
                ++i;
            const bool name = IsLetter(ch);
            tokens.push_back({line.substr(start, i - start), name, !name});
            continue;
        }
        if (ch == ':' || ch == '"' || ch == '$' || ch == '#')
        {
            // A variable or a hexadecimal number, also while only its sign is typed.
            ++i;
            while (i < line.size() && IsWordCharacter(line[i]))
                ++i;
            tokens.push_back({line.substr(start, i - start), false, true});
            continue;
        }
        tokens.push_back({line.substr(start, 1), false, false});
        ++i;
    }
    return true;
}

TCompletionSlot SlotAfter(const std::vector<TLineToken>& before)
{
    const size_t n = before.size();
    if (n == 0 || !before[n - 1].Name)
        return TCompletionSlot::Command;
    const std::string previous = CompletionMatchForm(before[n - 1].Text);
    if (previous == kProcedureHeader)
        return TCompletionSlot::Nothing;
    if (IsOneOf(previous, kColourCommands))
        return TCompletionSlot::Colour;
    if (IsOneOf(previous, kMaterialCommands))
        return TCompletionSlot::Material;
    if (n >= 2 && before[n - 2].Name && IsColourName(previous)
        && IsOneOf(CompletionMatchForm(before[n - 2].Text), kTwoColourCommands))
        return TCompletionSlot::Colour;
    return TCompletionSlot::Command;
}

const std::string& TitleOf(TCompletionSlot slot)
{
    static const std::string commands = "Polecenia i procedury";
    static const std::string colours = "Kolory";
    static const std::string materials = Utf8ToCp1250("Materiały");
    switch (slot)
    {
    case TCompletionSlot::Colour:
        return colours;
    case TCompletionSlot::Material:
        return materials;
    default:
        return commands;
    }
}

// Adds the entries of one kind that begin with the typed word, each name once over the list.
class TOfferBuilder
{
public:
    TOfferBuilder(std::string_view word, std::vector<TCompletionEntry>& entries)
        : Prefix(CompletionMatchForm(word))
        , Entries(entries)
    {
    }

    void Add(const std::string& name, const std::string& kind)
    {
        // A name the program cannot read as one word ("stare złoto", "lapis-lazuli") would
        // break the line it is written into.
        if (name.empty() || !IsLetter(name.front()) || !std::all_of(name.begin(), name.end(), IsWordCharacter))
            return;
        std::string form = CompletionMatchForm(name);
        if (form.compare(0, Prefix.size(), Prefix) != 0 || !Seen.insert(std::move(form)).second)
            return;
        Entries.push_back(MakeCompletionEntry(name, kind));
    }

private:
    std::string Prefix;
    std::vector<TCompletionEntry>& Entries;
    std::unordered_set<std::string> Seen;
};

} // namespace

const std::vector<std::string>& OfferedCommandNames()
{
    static const std::vector<std::string> names = []
    {
        // The keywords hold some commands twice (POWTORZ and POWTÓRZ): the spelling with Polish
        // letters is offered, in the place of the first one.
        std::vector<std::string> list;
        std::vector<std::string> forms;
        for (const std::string& word : BaseKeywords())
        {
            const std::string form = CompletionMatchForm(word);
            size_t k = 0;
            while (k < forms.size() && forms[k] != form)
                ++k;
            if (k == forms.size())
            {
                list.push_back(word);
                forms.push_back(form);
            }
            else if (word != form)
            {
                list[k] = word;
            }
        }
        return list;
    }();
    return names;
}

std::vector<std::string> ProcedureNames(std::string_view text)
{
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
    size_t lineStart = 0;
    while (lineStart < text.size())
    {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos)
            lineEnd = text.size();
        std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;

        size_t i = 0;
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        const size_t headerStart = i;
        while (i < line.size() && IsWordCharacter(line[i]))
            ++i;
        if (CompletionMatchForm(line.substr(headerStart, i - headerStart)) != kProcedureHeader)
            continue;
        const size_t gap = i;
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        const size_t nameStart = i;
        while (i < line.size() && IsWordCharacter(line[i]))
            ++i;
        if (nameStart == gap || nameStart == i || !IsLetter(line[nameStart]))
            continue;
        std::string name(line.substr(nameStart, i - nameStart));
        if (seen.insert(CompletionMatchForm(name)).second)
            names.push_back(std::move(name));
    }
    return names;
}

TCompletionOffer OfferCompletion(std::string_view lineBefore, std::string_view lineAfter,
                                 const TCompletionSources& sources)
{
    TCompletionOffer offer;
    std::vector<TLineToken> tokens;
    if (!SplitLine(lineBefore, tokens))
        return offer;

    // The word at the caret is the last token when nothing stands between it and the caret.
    const bool inWord = !tokens.empty() && !lineBefore.empty() && !IsBlank(lineBefore.back())
        && tokens.back().Text.data() + tokens.back().Text.size() == lineBefore.data() + lineBefore.size()
        && (tokens.back().Name || tokens.back().Value);
    if (inWord)
    {
        if (!tokens.back().Name)
            return offer;
        offer.Word = std::string(tokens.back().Text);
        tokens.pop_back();
    }
    else if (!lineAfter.empty() && IsWordCharacter(lineAfter.front()) && !IsLetter(lineAfter.front()))
    {
        // The caret stands before a number.
        return offer;
    }
    while (offer.Tail < lineAfter.size() && IsWordCharacter(lineAfter[offer.Tail]))
        ++offer.Tail;

    offer.Slot = SlotAfter(tokens);
    if (offer.Slot == TCompletionSlot::Nothing)
        return {};
    offer.Title = TitleOf(offer.Slot);

    TOfferBuilder add(offer.Word, offer.Entries);
    if (offer.Slot == TCompletionSlot::Colour)
    {
        const TNamedColour* colours = NamedColours();
        for (int i = 0; i < kNamedColourCount; ++i)
            add.Add(colours[i].Name, ColourKindWord());
    }
    if (offer.Slot == TCompletionSlot::Material)
    {
        for (const std::string& name : sources.Materials)
            add.Add(name, MaterialKindWord());
    }
    for (const std::string& name : sources.Procedures)
        add.Add(name, ProcedureKindWord());
    for (const std::string& name : OfferedCommandNames())
        add.Add(name, CommandKindWord());
    return offer;
}

bool OpensByItself(const TCompletionOffer& offer)
{
    if (offer.Slot == TCompletionSlot::Nothing || offer.Tail != 0)
        return false;
    int letters = 0;
    for (char ch : offer.Word)
        letters += IsLetter(ch) ? 1 : 0;
    if (letters < 2)
        return false;
    const size_t typed = CompletionMatchForm(offer.Word).size();
    for (const TCompletionEntry& entry : offer.Entries)
    {
        if (entry.Name.size() > typed)
            return true;
    }
    return false;
}
