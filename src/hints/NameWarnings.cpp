#include "hints/NameWarnings.h"

#include "graphics/NamedColours.h"
#include "graphics/TextureCatalogue.h"
#include "hints/HintTexts.h"
#include "hints/NameSuggestions.h"
#include "hints/OriginalPositions.h"
#include "hints/OtherLogoWords.h"
#include "model/TolmoProgram.h"
#include "text/PolishText.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <set>
#include <unordered_set>

namespace
{

bool IsCommandWord(const TTolmoObject* object)
{
    return object && object->ObjectKind() == okCommand;
}

// The procedure's name from a learned header "kwadrat :bok".
std::string HeaderName(const std::string& header)
{
    size_t begin = 0;
    while (begin < header.size() && static_cast<unsigned char>(header[begin]) <= ' ')
        ++begin;
    size_t end = begin;
    while (end < header.size() && static_cast<unsigned char>(header[end]) > ' ')
        ++end;
    return header.substr(begin, end - begin);
}


bool IsColourCommand(const std::string& comparable)
{
    return comparable == "KOL" || comparable == "KOLOR" || comparable == "TLO";
}

bool IsMaterialCommand(const std::string& comparable)
{
    return comparable == "MAT" || comparable == "MATERIAL";
}

bool IsAssignCommand(const std::string& comparable)
{
    return comparable == "PRZYPISZ" || comparable == "PRZYP" || comparable == "NAZWIJ";
}

// The first sentence about a word the run skips.
std::string SkippedText(const std::string& name)
{
    return Cp1250("Nie znam polecenia ") + name + Cp1250(", więc je pomijam.");
}

// "NP100" is NP with its number glued on: the command and the digits apart, or nothing.
bool SplitGluedNumber(const std::string& word, std::string& command, std::string& number)
{
    size_t digits = word.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(word[digits - 1])))
        --digits;
    if (digits == 0 || digits == word.size())
        return false;
    command = word.substr(0, digits);
    number = word.substr(digits);
    return IsBuiltInCommand(command);
}

class TScan
{
public:
    TScan(const TTolmoProgram& program, const TKnownNames& known, const std::string& text)
        : FProgram(program), FKnown(known), FText(text), FPositions(text)
    {
        for (const std::string& header : known.LearnedProcedures)
            FLearned.insert(ComparableName(HeaderName(header)));
        for (int i = 0; i < program.Procedures.Count(); ++i)
        {
            const TTolmoBlock* procedure = program.Procedures.Items(i);
            if (procedure->Line <= 0)
                continue;
            FProcedureNames.push_back(procedure->Name);
            FProcedures.emplace(ComparableName(procedure->Name), procedure);
            for (int p = 0; p < procedure->Params.Count(); ++p)
                AddVariable(procedure->Params.NameAt(p));
        }
        for (const std::string& header : known.LearnedProcedures)
            FProcedureNames.push_back(HeaderName(header));
        for (int i = 0; i < program.Objects.Count(); ++i)
        {
            const TTolmoObject* object = program.Objects.Items(i);
            if (object && object->ObjectKind() == okExpression)
            {
                const auto* expression = static_cast<const TTolmoExpresion*>(object);
                if (expression->ExprKind == ekVariable && expression->Value)
                    AddVariable(expression->Value->AsText());
            }
        }
    }

    std::vector<TNameWarning> Run()
    {
        std::vector<TNameWarning> warnings;
        for (int i = 0; i < FProgram.Objects.Count(); ++i)
        {
            const TTolmoObject* object = FProgram.Objects.Items(i);
            if (!IsCommandWord(object))
                continue;
            const auto* command = static_cast<const TTolmoCommand*>(object);
            if (command->Kind != ckCommand || command->Body() || command->Line <= 0)
                continue;
            const std::string word = WrittenWord(*command);
            std::string text = Explain(*command, word);
            if (text.empty())
                continue;
            warnings.push_back({command->Line, command->StartPos, command->EndPos, word, std::move(text), command});
        }
        std::stable_sort(warnings.begin(), warnings.end(),
                         [](const TNameWarning& a, const TNameWarning& b) { return a.StartPos < b.StartPos; });
        return warnings;
    }

private:
    // The command's name as the pupil wrote it.
    std::string WrittenWord(const TTolmoCommand& command) const
    {
        if (FText.empty() || command.StartPos < 1 || command.EndPos < command.StartPos)
            return command.Name;
        const int first = FPositions(command.StartPos);
        const int last = FPositions(command.EndPos);
        if (last > static_cast<int>(FText.size()))
            return command.Name;
        const std::string word = FText.substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1));
        return ComparableName(word) == ComparableName(command.Name) ? word : command.Name;
    }

    void AddVariable(const std::string& name)
    {
        if (name.size() > 1 && (name[0] == ':' || name[0] == '"'))
            FVariables.emplace(ComparableName(name.substr(1)), name.substr(1));
    }

    // The built-in command this one follows in its block, as the executor pairs them.
    const TTolmoCommand* Previous(const TTolmoCommand& command) const
    {
        const TTolmoBlock* block = command.OwnerBlock;
        const int index = command.Index;
        if (!block || index < 1 || index >= block->Commands.Count() || block->Commands.Items(index) != &command)
            return nullptr;
        return block->Commands.Items(index - 1);
    }

    bool IsKnown(const std::string& name, const std::string& comparable) const
    {
        if (IsBuiltInCommand(name) || IsColourName(name) || FLearned.count(comparable))
            return true;
        if (FKnown.IsMaterial && FKnown.IsMaterial(name))
            return true;
        return false;
    }

    std::string Explain(const TTolmoCommand& command, const std::string& name) const
    {
        const std::string comparable = ComparableName(name);
        if (IsKnown(command.Name, comparable))
            return std::string();
        if (const auto found = FProcedures.find(comparable); found != FProcedures.end())
        {
            const TTolmoBlock& procedure = *found->second;
            return Cp1250("Procedura ") + procedure.Name + Cp1250(" jest zdefiniowana dopiero w linii ")
                   + std::to_string(procedure.Line) + Cp1250(" — przenieś jej definicję (OTO ") + procedure.Name
                   + Cp1250(" …) nad to wywołanie.");
        }
        std::string command1, number;
        if (SplitGluedNumber(name, command1, number))
        {
            return SkippedText(name) + Cp1250(" Między poleceniem a liczbą wstaw spację: ") + command1 + " "
                   + number + ".";
        }
        const TTolmoCommand* previous = Previous(command);
        const std::string before = previous && previous->Kind == ckCommand ? ComparableName(previous->Name) : "";
        if (!before.empty() && (IsColourCommand(before) || IsColourName(previous->Name)))
        {
            if (const TOtherLogoWord* other = FindOtherLogoWord(name); other && !other->Advice.empty())
                return "'" + name + Cp1250("' nie jest nazwą koloru. ") + other->Advice;
            const std::string text = NotAColourText(name);
            return text.back() == '.' ? text + Cp1250(" Nazwy kolorów podpowiada lista „Kolory” (Ctrl+Spacja).")
                                      : text;
        }
        if (!before.empty() && IsMaterialCommand(before))
            return NotAMaterialText(name, FKnown.MaterialNames);
        const std::string text = SkippedText(name);
        if (!before.empty() && IsAssignCommand(before) && previous->Arguments.Count() == 0)
            return text + Cp1250(" Jeśli to nazwa zmiennej, postaw przed nią cudzysłów: ") + previous->Name + " \""
                   + name + Cp1250(" …");
        if (const auto variable = FVariables.find(comparable); variable != FVariables.end())
            return text + Cp1250(" Jeśli to zmienna, napisz z dwukropkiem: :") + variable->second + ".";
        const std::string& suggestion = Suggestion(name, comparable);
        return suggestion.empty() ? text : text + " " + suggestion;
    }

    // A misspelt word often comes back many times: its nearest names are looked for once.
    const std::string& Suggestion(const std::string& name, const std::string& comparable) const
    {
        if (const auto found = FSuggestions.find(comparable); found != FSuggestions.end())
            return found->second;
        if (FCandidates.empty())
        {
            FCandidates = BuiltInSpellings();
            FCandidates.insert(FCandidates.end(), FProcedureNames.begin(), FProcedureNames.end());
        }
        return FSuggestions.emplace(comparable, CommandSuggestion(name, FCandidates)).first->second;
    }

    const TTolmoProgram& FProgram;
    const TKnownNames& FKnown;
    const std::string& FText;
    const TOriginalPositions FPositions;
    std::set<std::string> FLearned;
    std::multimap<std::string, const TTolmoBlock*> FProcedures;
    std::vector<std::string> FProcedureNames;
    std::map<std::string, std::string> FVariables;
    mutable std::vector<std::string> FCandidates;
    mutable std::map<std::string, std::string> FSuggestions;
};

} // namespace

std::vector<TNameWarning> FindNameWarnings(const TTolmoProgram& program, const TKnownNames& known,
                                           const std::string& builderText)
{
    return TScan(program, known, builderText).Run();
}

TKnownNames CatalogueNames(const TTextureCatalogue* catalogue)
{
    TKnownNames known;
    if (!catalogue)
        return known;
    // A copy of the names, as IsTextureName compares them: the answer may be used on another
    // thread while the catalogue changes.
    auto names = std::make_shared<std::unordered_set<std::string>>();
    for (const std::string& name : catalogue->Names())
    {
        std::string folded = name;
        for (char& ch : folded)
            FoldPolishLetter(ch);
        names->insert(UpperCaseCp1250(folded));
        known.MaterialNames.push_back(LowerCaseCp1250(name));
    }
    known.IsMaterial = [names](const std::string& name) { return names->count(UpperCaseCp1250(name)) > 0; };
    return known;
}

std::string UnknownCommandSuggestion(const std::string& name, const TKnownNames& known)
{
    std::vector<std::string> candidates = BuiltInSpellings();
    for (const std::string& header : known.LearnedProcedures)
        candidates.push_back(HeaderName(header));
    return CommandSuggestion(name, candidates);
}

std::string WarningLine(int line, const std::string& text)
{
    return "linia " + std::to_string(line) + ": uwaga: " + text;
}
