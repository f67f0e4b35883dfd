#pragma once

#include <string>
#include <vector>

// One page of the command reference. Texts are UTF-8; Names are spelled exactly as the command
// handler lists them, so the generator can check that every command has its page.
struct THelpTopic
{
    std::string Id;          // file name of the page, without ".html"
    std::string Group;       // heading of the index section the command is listed under
    std::string Title;       // how a pupil usually writes the command
    std::vector<std::string> Names;
    std::string Parameters;  // "" for a command without parameters
    std::string Description; // HTML
    std::string Example;     // a whole program, run at build time
    bool Picture = true;     // whether the page shows the drawing of the example
};

// The command reference, in the order of the index.
const std::vector<THelpTopic>& HelpTopics();

// Every spelling of the page's command that the language takes, the usual one (Title) first: its
// names with any of their Polish letters written without the mark ("POWTORZ", "PODNIES"). UTF-8.
std::vector<std::string> AcceptedSpellings(const THelpTopic& topic);
// The single words of those spellings ("OTO", "JUŻ", "JUZ"): the words F1 finds the page by.
std::vector<std::string> SpelledWords(const THelpTopic& topic);

// Names of the handler that a pupil cannot write (the executor's own start and end marks).
bool IsInternalCommandName(const std::string& nameUtf8);

// The "how to start" and language part of the index page (HTML body, UTF-8).
const char* HelpIntroduction();

// The page "Drukowanie w 3D" (HTML body, UTF-8): making a drawing into a model for a 3D printer.
const char* HelpPrinting();
