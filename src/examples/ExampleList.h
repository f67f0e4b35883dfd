#pragma once

#include <string>
#include <vector>

// The example programs shipped in the folder "Przykłady", as the tree the welcome screen shows.

struct TExampleEntry
{
    std::u16string Name;  // a file's name without its extension, or a folder's name
    std::string Path;     // a program's full path (UTF-8); empty for a folder
    std::vector<TExampleEntry> Children; // a folder's entries: programs first, then folders

    bool IsFolder() const { return Path.empty(); }
};

// Scans folder recursively. Programs (".tgo", any case) lying directly in folder are not
// listed; every sub-folder is, with its programs first and its own sub-folders after them,
// each group sorted by name in Polish alphabetical order so the list is the same on every
// computer. Hidden files are included. A folder that is missing or cannot be read gives no
// entries; a folder reached again through a link is not entered twice.
std::vector<TExampleEntry> ScanExamples(const std::string& folder);

// True when a sorts before b in Polish alphabetical order, without regard to case
// ("a" < "ą" < "b" ... "z" < "ź" < "ż"); names equal that way keep a code-point order.
bool ExampleNameLess(const std::u16string& a, const std::u16string& b);
