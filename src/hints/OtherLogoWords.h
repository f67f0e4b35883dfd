#pragma once

#include <string>
#include <string_view>
#include <vector>

// Words pupils bring from other turtle environments (Polish ones first, then English Logo), with
// what they mean here. Texts are code page 1250.
struct TOtherLogoWord
{
    std::string Word;  // as the pupil writes it, Polish letters included
    std::string Meant; // the command or keyword here that does the same, as written in the help
    // When set, the whole advice instead of "Czy chodziło o: Meant?": for words whose meaning
    // here needs more than a name (going back is NP with a minus).
    std::string Advice;
};

// Every word of the table, in table order.
const std::vector<TOtherLogoWord>& OtherLogoWords();

// The entry for a word (any case, any spelling of its Polish letters), or nil.
const TOtherLogoWord* FindOtherLogoWord(std::string_view word);

// What to tell a pupil who wrote an unknown command word: the advice or "Czy chodziło o: …?"
// of the table, else the nearest of the candidates; "" when nothing is near.
std::string CommandSuggestion(std::string_view word, const std::vector<std::string>& candidates);
