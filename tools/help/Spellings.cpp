#include "Help.h"

#include "text/Encoding.h"
#include "text/PolishText.h"

#include <algorithm>

std::vector<std::string> AcceptedSpellings(const THelpTopic& topic)
{
    // The language folds Polish letters before it reads a program, so each of them may be
    // written with or without its mark; the spellings come in the order of the names.
    std::vector<std::string> spellings;
    AddSpellingVariants(spellings, Utf8ToCp1250(topic.Title));
    for (const std::string& name : topic.Names)
        AddSpellingVariants(spellings, Utf8ToCp1250(name));
    for (std::string& spelling : spellings)
        spelling = Cp1250ToUtf8(spelling);
    return spellings;
}

std::vector<std::string> SpelledWords(const THelpTopic& topic)
{
    std::vector<std::string> words;
    for (const std::string& spelling : AcceptedSpellings(topic))
    {
        size_t start = 0;
        while (start < spelling.size())
        {
            size_t end = spelling.find(' ', start);
            if (end == std::string::npos)
                end = spelling.size();
            const std::string word = spelling.substr(start, end - start);
            // "OTO ... JUŻ" names two words; the dots between them are none.
            const bool letters = word.find_first_not_of(".") != std::string::npos;
            if (letters && std::find(words.begin(), words.end(), word) == words.end())
                words.push_back(word);
            start = end + 1;
        }
    }
    return words;
}
