/*
 * Turns the first parser error into a hint a pupil can read, with the text to show and the span to
 * mark. From the parse error site (the token found, the symbols expected and the parse stack) it
 * builds a TSituation. The situation functions are then tried in table order, and the first to
 * return text wins; its Mark, if it has one, replaces the found token as the span. If none
 * matches, the expected terminals are listed in the pupil's words. Errors that have no error site
 * get a specific text only when they are internal errors with a line.
 */
#include "hints/BuildHints.h"

#include "hints/HintTexts.h"
#include "hints/NameSuggestions.h"
#include "language/builder/TolmoParser.h"
#include "text/PolishText.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace
{

using TInfo = TParseErrorSite::TTokenInfo;

// What is known at the error, with the questions the situations ask.
struct TSituation
{
    // Held by reference, so the situation must not outlive the parser that owns the error site.
    const TParseErrorSite& Site;
    int ErrorLine = 0;

    bool Found(const char* symbol) const { return Site.Found.Symbol == symbol; }
    bool FoundAny(std::initializer_list<const char*> symbols) const
    {
        return std::any_of(symbols.begin(), symbols.end(), [this](const char* s) { return Found(s); });
    }
    bool Expects(const char* symbol) const
    {
        return std::find(Site.Expected.begin(), Site.Expected.end(), symbol) != Site.Expected.end();
    }
    // A value is expected exactly where both a number and a variable would be accepted.
    bool ExpectsValue() const { return Expects("DecLiteral") && Expects("VarIdentifier"); }
    // The k-th entry from the top of the parse stack (0 is the top); nil beyond the bottom.
    const TInfo* Top(size_t k = 0) const
    {
        // Example: with a stack of three entries, Top(0) is index 2, Top(2) is index 0 and Top(3)
        // is nil.
        return k < Site.Stack.size() ? &Site.Stack[Site.Stack.size() - 1 - k] : nullptr;
    }
    bool TopIs(size_t k, const char* symbol) const
    {
        const TInfo* info = Top(k);
        return info && info->Symbol == symbol;
    }
    // The innermost opening bracket still waiting for its closing one, as its stack index.
    int OpenBracket(const char* open, const char* close) const
    {
        // Walks down from the top. Each close symbol counts one pending pair, and each open symbol
        // uses one up. For the stack "[", x, "[", "]", y the inner pair cancels out and index 0 is
        // returned.
        int closed = 0;
        for (int i = static_cast<int>(Site.Stack.size()) - 1; i >= 0; --i)
        {
            if (Site.Stack[static_cast<size_t>(i)].Symbol == close)
                ++closed;
            else if (Site.Stack[static_cast<size_t>(i)].Symbol == open && closed-- == 0)
                return i;
        }
        return -1;
    }
    int OpenProcedure() const
    {
        // The nearest OTO below the top counts as the open procedure; -1 when no OTO is on the
        // stack.
        for (int i = static_cast<int>(Site.Stack.size()) - 1; i >= 0; --i)
        {
            if (Site.Stack[static_cast<size_t>(i)].Symbol == "OTO")
                return i;
        }
        return -1;
    }
    const TInfo& At(int index) const { return Site.Stack[static_cast<size_t>(index)]; }
    // The command word a '[' at index belongs to: POWTORZ, JEZELI, or "" for a list literal.
    std::string BracketOwner(int index) const
    {
        // POWTORZ and JEZELI are followed by one value before their '[', so the word sits two
        // entries down. A '[' right after PRZECIWNIE, or after a ']' that closed the first block,
        // is taken as JEZELI's.
        if (index >= 2 && (At(index - 2).Symbol == "POWTORZ" || At(index - 2).Symbol == "JEZELI"))
            return At(index - 2).Symbol;
        if (index >= 1 && (At(index - 1).Symbol == "PRZECIWNIE" || At(index - 1).Symbol == "]"))
            return "JEZELI";
        return std::string();
    }
    std::string ProcedureName(int otoIndex) const
    {
        // Empty when no Identifier follows the OTO, so the hint text then has no name in it.
        if (otoIndex + 1 < static_cast<int>(Site.Stack.size()) && At(otoIndex + 1).Symbol == "Identifier")
            return At(otoIndex + 1).Text;
        return std::string();
    }
};

// The answer of one situation; Mark, when set, is the stack entry to mark instead of the token found.
struct TAnswer
{
    std::string Text;
    const TInfo* Mark = nullptr;
};

std::string Quote(const std::string& text)
{
    return Cp1250("„") + text + Cp1250("”");
}

std::string OwnerWord(const std::string& owner)
{
    return owner == "POWTORZ" ? Cp1250("POWTÓRZ") : Cp1250("JEŻELI");
}

// --- the situations, in the order they are tried ---

TAnswer LexicalError(const TSituation& s)
{
    // The hint depends only on the first character of the text that could not be read. An empty
    // text becomes '\0' and falls to the default case.
    if (!s.Site.Lexical)
        return {};
    const std::string& text = s.Site.Found.Text;
    const char ch = text.empty() ? '\0' : text[0];
    switch (ch)
    {
    case '\'':
        return {Cp1250("Tekst w apostrofach musi się skończyć w tej samej linii: dopisz ' na jego końcu.")};
    case ':':
    case '"':
        return {Cp1250("Po znaku ") + text
                + Cp1250(" musi stać nazwa zmiennej zaczynająca się od litery, bez spacji, np. :bok albo \"bok.")};
    case ',':
    case '.':
        return {Cp1250("Liczbę z częścią dziesiętną pisz bez spacji, np. 2,5 albo 2.5.")};
    case '!':
        return {Cp1250("Znak ! nie jest używany sam. „Różne od” piszemy jako <> albo !=.")};
    case '$':
    case '#':
        return {Cp1250("Po znaku ") + text + Cp1250(" musi stać liczba szesnastkowa, np. $FF.")};
    default:
        return {Cp1250("Znak ") + Quote(text)
                + Cp1250(" nie należy do języka Tolmo — usuń go. Teksty z innymi znakami zapisuj w apostrofach.")};
    }
}

// A list whose ] was forgotten runs into the command on a later line.
bool CommandAfterOpenList(const TSituation& s, int bracket)
{
    // Applies only to list brackets without an owner, and only when the token found sits on a
    // later line than the '['.
    if (!s.BracketOwner(bracket).empty() || s.Site.Found.Line <= s.At(bracket).Line)
        return false;
    return s.FoundAny({"OTO", "JEZELI", "POWTORZ"})
           || (s.Found("Identifier") && IsBuiltInCommand(s.Site.Found.Text));
}

TAnswer MissingClosingBracket(const TSituation& s)
{
    const int bracket = s.OpenBracket("[", "]");
    if (bracket < 0)
        return {};
    // At EOF, at JUZ, or at a command that has run into an open list, the '[' is the likely cause.
    if (!s.FoundAny({"EOF", "JUZ"}) && !CommandAfterOpenList(s, bracket))
        return {};
    // An OTO above the bracket means this JUZ belongs to a procedure opened inside the bracket's
    // region; other situations handle that case.
    if (s.Found("JUZ") && bracket < s.OpenProcedure())
        return {};
    const TInfo& open = s.At(bracket);
    const std::string owner = s.BracketOwner(bracket);
    const std::string line = std::to_string(open.Line);
    // The mark moves to the opening '[' so the pupil sees where the list began.
    if (owner.empty())
        return {Cp1250("Brakuje nawiasu ] zamykającego listę otwartą w linii ") + line + ".", &open};
    return {Cp1250("Brakuje nawiasu ] zamykającego polecenia ") + OwnerWord(owner)
                + Cp1250(" otwarte nawiasem [ w linii ") + line + ".",
            &open};
}

TAnswer MissingEnd(const TSituation& s)
{
    if (!s.Found("EOF"))
        return {};
    // Comes after MissingClosingBracket in the table, so an open '[' inside the procedure is
    // reported before the missing JUZ.
    const int oto = s.OpenProcedure();
    if (oto < 0)
        return {};
    return {Cp1250("Procedura ") + s.ProcedureName(oto) + Cp1250(" (linia ") + std::to_string(s.At(oto).Line)
                + Cp1250(") nie ma końca: dopisz JUŻ po jej ostatnim poleceniu."),
            &s.At(oto)};
}

TAnswer EmptyProgram(const TSituation& s)
{
    // At EOF, a stack of at most one entry means nothing was written before the end.
    if (!s.Found("EOF") || s.Site.Stack.size() > 1)
        return {};
    return {Cp1250("Program jest pusty: wpisz jakieś polecenie, np. NP 100.")};
}

TAnswer EmptyProcedure(const TSituation& s)
{
    if (!s.Found("JUZ"))
        return {};
    const int oto = s.OpenProcedure();
    if (oto < 0)
        return {};
    // Nothing after the header yet: the name and at most its parameters.
    for (size_t i = static_cast<size_t>(oto) + 2; i < s.Site.Stack.size(); ++i)
    {
        const std::string& symbol = s.Site.Stack[i].Symbol;
        if (symbol != "BlockParameter" && symbol != "Variables" && symbol != "Variable" && symbol != "VarIdentifier")
            return {};
    }
    const std::string name = s.ProcedureName(oto);
    return {Cp1250("Procedura ") + name + Cp1250(" nie ma żadnych poleceń: wpisz je między OTO ") + name
            + Cp1250(" a JUŻ.")};
}

TAnswer ExtraEnd(const TSituation& s)
{
    if (!s.Found("JUZ") || s.OpenProcedure() >= 0)
        return {};
    return {Cp1250("To JUŻ nie kończy żadnej procedury — nad nim brakuje OTO nazwa albo JUŻ jest o jedno za dużo.")};
}

TAnswer ExtraClosingBracket(const TSituation& s)
{
    // Each closing kind is checked against its own opening kind, so an open '(' does not pair with
    // a ']'.
    if (s.Found("]") && s.OpenBracket("[", "]") < 0)
        return {Cp1250("Ten nawias ] nie ma pary: usuń go albo dopisz wcześniej nawias [.")};
    if (s.Found(")") && s.OpenBracket("(", ")") < 0)
        return {Cp1250("Ten nawias ) nie ma pary: usuń go albo dopisz wcześniej nawias (.")};
    if (s.Found("}") && s.OpenBracket("{", "}") < 0)
        return {Cp1250("Ten nawias } nie ma pary: usuń go albo dopisz wcześniej nawias {.")};
    return {};
}

TAnswer EmptyBlock(const TSituation& s)
{
    // A '[' on top when ']' arrives means nothing was written in between. A list literal "[]" has
    // no owner and is left alone.
    if (!s.Found("]") || !s.TopIs(0, "["))
        return {};
    const std::string owner = s.BracketOwner(static_cast<int>(s.Site.Stack.size()) - 1);
    if (owner.empty())
        return {};
    return {Cp1250("Między nawiasami [ ] po ") + OwnerWord(owner)
            + Cp1250(" musi stać co najmniej jedno polecenie, np. [NP 50].")};
}

// "JEŻELI [ … ]" reads the bracket as a list standing for the condition.
TAnswer BracketInsteadOfValue(const TSituation& s)
{
    // Only a bracket without an owner gets here, so a JEZELI or POWTORZ right before it had no
    // value between the word and the bracket.
    const int bracket = s.OpenBracket("[", "]");
    if (bracket < 1 || !s.BracketOwner(bracket).empty())
        return {};
    const std::string& before = s.At(bracket - 1).Symbol;
    if (before == "JEZELI")
        return {Cp1250("Po JEŻELI brakuje warunku, np. JEŻELI :x > 5 [PISZ 'duże']."), &s.At(bracket)};
    if (before == "POWTORZ")
        return {Cp1250("Po POWTÓRZ brakuje liczby powtórzeń, np. POWTÓRZ 4 [NP 50 PW 90]."), &s.At(bracket)};
    return {};
}

TAnswer MissingCondition(const TSituation& s)
{
    // JEZELI still on top means no condition was read before the block, the end or the next
    // command.
    if (!s.TopIs(0, "JEZELI") || !s.FoundAny({"[", "EOF", "Identifier"}))
        return {};
    return {Cp1250("Po JEŻELI brakuje warunku, np. JEŻELI :x > 5 [PISZ 'duże'].")};
}

TAnswer MissingCount(const TSituation& s)
{
    if (!s.TopIs(0, "POWTORZ") || !s.FoundAny({"[", "EOF", "Identifier"}))
        return {};
    return {Cp1250("Po POWTÓRZ brakuje liczby powtórzeń, np. POWTÓRZ 4 [NP 50 PW 90].")};
}

TAnswer MissingProcedureName(const TSituation& s)
{
    // A variable right after OTO means a parameter was written before the name, and the hint
    // quotes that parameter.
    if (!s.TopIs(0, "OTO"))
        return {};
    if (s.Found("VarIdentifier"))
        return {Cp1250("Po OTO najpierw napisz nazwę procedury, dopiero potem jej parametry: OTO kwadrat ")
                + s.Site.Found.Text + "."};
    return {Cp1250("Po OTO napisz nazwę procedury, np. OTO kwadrat :bok.")};
}

TAnswer MissingBlockBrackets(const TSituation& s)
{
    // The parser wanted '[' but got something else. With the word and its value (Expression) on
    // the stack, the block has no brackets.
    if (!s.Expects("[") || s.Found("["))
        return {};
    if (s.TopIs(0, "PRZECIWNIE"))
        return {Cp1250("Polecenia po PRZECIWNIE też zapisz w nawiasach [ ], np. PRZECIWNIE [PISZ 'małe'].")};
    if (!s.TopIs(0, "Expression"))
        return {};
    if (s.TopIs(1, "POWTORZ"))
        return {Cp1250("Polecenia do powtarzania zapisz w nawiasach [ ], np. POWTÓRZ 4 [NP 50 PW 90].")};
    if (s.TopIs(1, "JEZELI"))
        return {Cp1250("Polecenia, które JEŻELI ma wykonać, zapisz w nawiasach [ ], np. JEŻELI :x > 5 [PISZ 'duże'].")};
    return {};
}

// "POWTUZ 4 [NP 50]" or "POWTÓRZ4 [NP 50]": without its word the block reads as a list, and the
// first command in it as a word of that list. The word before is what the pupil needs to hear of.
TAnswer MisspeltBlockWord(const TSituation& s)
{
    const int bracket = s.OpenBracket("[", "]");
    if (bracket < 1 || !s.BracketOwner(bracket).empty())
        return {};
    // The command word that takes the list: right before it, or before its one value.
    const TInfo* word = nullptr;
    // Checks only the entry right before the bracket and the one before that, skipping one value.
    for (int i = bracket - 1; i >= 0 && i >= bracket - 2; --i)
    {
        if (s.At(i).Symbol == "Identifier")
        {
            word = &s.At(i);
            break;
        }
    }
    if (!word)
        return {};
    const std::string written = ComparableName(word->Text);
    for (const char* owner : {"POWTORZ", "JEZELI"})
    {
        const std::string example = std::strcmp(owner, "POWTORZ") == 0 ? Cp1250("POWTÓRZ 4 [NP 50 PW 90]")
                                                                     : Cp1250("JEŻELI :x > 5 [PISZ 'duże']");
        const std::string name = OwnerWord(owner);
        // The count glued to the word: "POWTORZ4".
        const size_t length = std::strlen(owner);
        // The comparable form is POWTORZ followed only by digits. For a comparable POWTORZ12,
        // substr gives the count 12 for the corrected example.
        if (std::strcmp(owner, "POWTORZ") == 0 && written.size() > length && written.compare(0, length, owner) == 0
            && written.find_first_not_of("0123456789", length) == std::string::npos)
        {
            return {Cp1250("Między ") + name + Cp1250(" a liczbą powtórzeń wstaw spację: ") + name + " "
                        + written.substr(length) + Cp1250(" [ … ]."),
                    word};
        }
        // The near miss must be on the bracket's own line. POWTORZ is tried first, so a word close
        // to both names is offered POWTORZ.
        if (NameDistance(written, owner) <= MaxSuggestionDistance(written) && word->Line == s.At(bracket).Line)
        {
            return {Cp1250("Nie znam polecenia ") + word->Text + Cp1250(". Czy chodziło o ") + name
                        + Cp1250("? Napisz je tak: ") + example + ".",
                    word};
        }
    }
    return {};
}

TAnswer WordInList(const TSituation& s)
{
    // A command word was found inside a list literal, where only words in apostrophes fit.
    if (!s.FoundAny({"Identifier", "JEZELI", "POWTORZ", "OTO", "JUZ", "PRZECIWNIE"}))
        return {};
    const int bracket = s.OpenBracket("[", "]");
    if (bracket < 0 || !s.BracketOwner(bracket).empty())
        return {};
    // Only when the bracket is the innermost thing still open.
    if (s.OpenBracket("(", ")") > bracket || s.OpenBracket("{", "}") > bracket)
        return {};
    return {Cp1250("Słowa w liście zapisuj w apostrofach: ['") + LowerCaseCp1250(s.Site.Found.Text) + "'].",
            nullptr};
}

TAnswer AssignWithEquals(const TSituation& s)
{
    // A comparison right after a lone command word, as in "x = 5", is taken as an attempt to
    // assign.
    if (!s.FoundAny({"=", "<", ">", "<>", "!=", "<=", ">="}))
        return {};
    if (s.TopIs(0, "Identifier"))
    {
        const std::string name = s.Top(0)->Text;
        return {Cp1250("Do nadania wartości służy PRZYPISZ, np. PRZYPISZ \"") + name + Cp1250(" 5. Porównania (")
                + s.Site.Found.Text + Cp1250(") piszemy tylko po JEŻELI albo w wartościach.")};
    }
    return {};
}

TAnswer TwoComparisons(const TSituation& s)
{
    if (!s.FoundAny({"=", "<", ">", "<>", "!=", "<=", ">="}))
        return {};
    // Looks one and two entries below the top for a symbol starting with = < > or !, as in "1 < :x
    // < 9".
    for (size_t k = 1; k < 3; ++k)
    {
        const TInfo* info = s.Top(k);
        if (info && info->Symbol.find_first_of("=<>!") == 0)
        {
            return {Cp1250("Dwa porównania jedno po drugim nie działają (") + info->Symbol + " " + s.Site.Found.Text
                    + Cp1250("). Połącz je słowem I: JEŻELI (:x > 1) I (:x < 9) […].")};
        }
    }
    return {};
}

TAnswer VariableStartsCommand(const TSituation& s)
{
    // A variable where none is expected starts a command. The name drops the first character, the
    // ':' or '"', for the examples.
    if (!s.Found("VarIdentifier") || s.Expects("VarIdentifier"))
        return {};
    const std::string& word = s.Site.Found.Text;
    const std::string name = word.size() > 1 ? word.substr(1) : word;
    return {Cp1250("Polecenie nie może zaczynać się od zmiennej ") + word
            + Cp1250(". Żeby nadać jej wartość, napisz PRZYPISZ \"") + name + Cp1250(" 5; żeby ją wypisać: PISZ :")
            + name + "."};
}

TAnswer ValueWithoutCommand(const TSituation& s)
{
    // A stray value or '(' where no value is expected; this is last in the table and catches what
    // is left over.
    if (!s.FoundAny({"DecLiteral", "FloatLiteral", "RealLiteral", "HexLiteral", "StringLiteral", "("})
        || s.ExpectsValue())
        return {};
    return {Cp1250("Wartość ") + s.Site.Found.Text
            + Cp1250(" stoi tu bez polecenia. Napisz przed nią polecenie, np. PISZ ") + s.Site.Found.Text
            + Cp1250(", albo sprawdź, czy poprzednie polecenie nie ma za dużo wartości.")};
}

TAnswer MissingOperand(const TSituation& s)
{
    if (!s.ExpectsValue())
        return {};
    const TInfo* top = s.Top(0);
    // The top must be an arithmetic or comparison sign, or one of the word operators. Otherwise a
    // missing value is left to the other situations.
    if (!top || top->Symbol.empty() || top->Symbol.find_first_of("+-*/=<>!") != 0)
    {
        if (!top || (top->Symbol != "DZIEL" && top->Symbol != "RESZTA" && top->Symbol != "LUB"
                     && top->Symbol != "I" && top->Symbol != "NIE"))
            return {};
    }
    // The written text is preferred, so the hint quotes the operator as the pupil typed it.
    const std::string sign = top->Text.empty() ? top->Symbol : top->Text;
    return {Cp1250("Po ") + sign + Cp1250(" brakuje wartości, np. liczby albo zmiennej (:x).")};
}

TAnswer MissingClosingParenthesis(const TSituation& s)
{
    // Tried before the bracket and procedure situations, so an unclosed '(' is reported first even
    // at EOF.
    const int open = s.OpenBracket("(", ")");
    if (open >= 0 && s.Expects(")"))
        return {Cp1250("Brakuje nawiasu ) zamykającego nawias ( z linii ") + std::to_string(s.At(open).Line) + ".",
                &s.At(open)};
    const int brace = s.OpenBracket("{", "}");
    if (brace >= 0 && s.Expects("}"))
        return {Cp1250("Brakuje nawiasu } zamykającego nawias { z linii ") + std::to_string(s.At(brace).Line) + ".",
                &s.At(brace)};
    return {};
}

// A Polish letter after an apostrophe that was never closed (one in a comment counts too) is read
// as the code "{#nnn}" of a letter inside a text.
TAnswer LetterAfterOpenApostrophe(const TSituation& s)
{
    const std::string& text = s.Site.Found.Text;
    // Applies only when '{' is on top and the found text is four characters beginning with '#'.
    // The mark moves to the '{'.
    if (!s.TopIs(0, "{") || text.size() != 4 || text[0] != '#')
        return {};
    return {Cp1250("Wyżej w programie jest apostrof ('), który się nie zamyka — może w komentarzu. Przez niego "
                   "polskie litery dalej są czytane jak tekst. Usuń ten apostrof albo go zamknij."),
            s.Top(0)};
}

TAnswer BraceWithoutName(const TSituation& s)
{
    // Any other error right after '{' means no function name was written after the brace.
    if (!s.TopIs(0, "{"))
        return {};
    return {Cp1250("W nawiasach { } najpierw napisz nazwę funkcji, np. {LISTA.DŁUGOŚĆ :lista}.")};
}

TAnswer ElseWithoutIf(const TSituation& s)
{
    if (!s.Found("PRZECIWNIE"))
        return {};
    return {Cp1250("PRZECIWNIE może stać tylko zaraz po JEŻELI warunek [ … ].")};
}

struct TRow
{
    TAnswer (*Explain)(const TSituation&);
};

// Tried in this order; the first that recognises the error explains it.
constexpr TRow kSituations[] = {
    {LexicalError},   {EmptyProgram},      {MissingClosingParenthesis}, {MissingClosingBracket},
    {MissingEnd},     {EmptyProcedure},    {ExtraEnd},                  {ExtraClosingBracket},
    {EmptyBlock},     {BracketInsteadOfValue}, {MissingCondition},  {MissingCount},              {MissingProcedureName},
    {LetterAfterOpenApostrophe}, {BraceWithoutName}, {MissingBlockBrackets}, {MisspeltBlockWord}, {WordInList},           {AssignWithEquals},
    {TwoComparisons}, {VariableStartsCommand}, {ElseWithoutIf},         {MissingOperand},
    {ValueWithoutCommand},
};

// What a terminal is called in the pupil's words.
std::string PupilWord(const std::string& symbol)
{
    struct TWord
    {
        const char* Symbol;
        const char* Word;
    };
    // Several symbols share one word; GeneralExplanation removes the repeats. Symbols missing from
    // the table give an empty word.
    static const TWord words[] = {
        {"DecLiteral", "liczba"},
        {"FloatLiteral", "liczba"},
        {"RealLiteral", "liczba"},
        {"HexLiteral", "liczba"},
        {"VarIdentifier", "zmienna (:x)"},
        {"StringLiteral", "tekst w apostrofach ('…')"},
        {"[", "lista [ … ]"},
        {"(", "nawias"},
        {"-", "minus"},
        {"+", "znak działania (+ - * /)"},
        {"*", "znak działania (+ - * /)"},
        {"/", "znak działania (+ - * /)"},
        {"DZIEL", "znak działania (+ - * /)"},
        {"RESZTA", "znak działania (+ - * /)"},
        {"=", "porównanie (= < >)"},
        {"<", "porównanie (= < >)"},
        {">", "porównanie (= < >)"},
        {"<>", "porównanie (= < >)"},
        {"{", "wywołanie funkcji { … }"},
        {"Identifier", "polecenie"},
        {"NIE", "NIE"},
        {"I", "I"},
        {"LUB", "LUB"},
        {"JEZELI", "JEŻELI"},
        {"POWTORZ", "POWTÓRZ"},
        {"OTO", "OTO"},
        {"JUZ", "JUŻ"},
        {"PRZECIWNIE", "PRZECIWNIE"},
        {")", "nawias )"},
        {"]", "nawias ]"},
        {"}", "nawias }"},
        {"EOF", "koniec programu"},
    };
    for (const TWord& word : words)
    {
        if (symbol == word.Symbol)
            return Cp1250(word.Word);
    }
    return std::string();
}

std::string GeneralExplanation(const TSituation& s)
{
    // Example: expected DecLiteral, FloatLiteral, VarIdentifier and "[" give "liczba, zmienna (:x)
    // albo lista [ … ]." after the prefix.
    std::vector<std::string> words;
    for (const std::string& symbol : s.Site.Expected)
    {
        const std::string word = PupilWord(symbol);
        if (!word.empty() && std::find(words.begin(), words.end(), word) == words.end())
            words.push_back(word);
    }
    // An empty text when no expected symbol has a pupil word.
    if (words.empty())
        return std::string();
    std::string text = Cp1250("Tu może stać: ");
    for (size_t i = 0; i < words.size(); ++i)
    {
        if (i > 0)
            text += i + 1 == words.size() ? " albo " : ", ";
        text += words[i];
    }
    return text + ".";
}

void MarkToken(TBuildHint& hint, const TInfo& info)
{
    hint.Line = info.Line;
    hint.StartPos = info.StartPos;
    hint.EndPos = info.EndPos;
}

} // namespace

TBuildHint ExplainBuildError(const TTolmoParser& parser)
{
    TBuildHint hint;
    // No error means the default hint with an empty text.
    if (parser.Errors.Count() == 0)
        return hint;
    // Only the first error is explained.
    const TTolmoError& error = *parser.Errors.Items(0);
    hint.Line = error.Line;
    if (!parser.ErrorSite.Present)
    {
        // The walk fails only for a call in braces that names no known function.
        if (error.Kind == erInternal && error.Line > 0)
        {
            hint.Text = Cp1250("W nawiasach { } można wywołać tylko procedurę zdefiniowaną wyżej w programie "
                               "(OTO …) albo LISTA.DŁUGOŚĆ, LISTA.ELEMENT i LISTA.POŁĄCZ — i nie wewnątrz listy [ ].");
            hint.Specific = true;
        }
        return hint;
    }
    const TSituation situation{parser.ErrorSite, error.Line};
    // The found token is marked first, so an answer without a Mark keeps it.
    MarkToken(hint, parser.ErrorSite.Found);
    // The order matters: for example, at EOF with an open '(' inside a procedure, the parenthesis
    // is reported instead of the missing JUZ.
    for (const TRow& row : kSituations)
    {
        TAnswer answer = row.Explain(situation);
        if (answer.Text.empty())
            continue;
        hint.Text = std::move(answer.Text);
        hint.Specific = true;
        if (answer.Mark)
            MarkToken(hint, *answer.Mark);
        break;
    }
    if (!hint.Specific)
        hint.Text = GeneralExplanation(situation);
    // The end of the text has no token to mark; the builder reports it at the last written line.
    if (parser.ErrorSite.Found.Symbol == "EOF" && hint.StartPos == parser.ErrorSite.Found.StartPos)
    {
        hint.StartPos = -1;
        hint.EndPos = -1;
        hint.Line = error.Line;
    }
    return hint;
}
