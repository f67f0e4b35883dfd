#pragma once

#include <string>
#include <vector>

// Rules of the "Materiały" panel that need no window: which cards a search keeps and which card
// a name from the editor's completion list stands for. Names and texts are code page 1250.

// Whether a card stays visible for the text typed into the search box: the trimmed text, upper
// cased, occurs anywhere in the upper-cased name; an empty or blank text keeps every card.
bool MatchesMaterialSearch(const std::string& name, const std::string& searchText);

// The index of the card whose name equals the given one without regard to case, or -1.
int FindMaterialCard(const std::vector<std::string>& names, const std::string& name);
