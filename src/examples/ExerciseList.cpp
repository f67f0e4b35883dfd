/*
 * Lists the exercise files lying directly in one folder, without going into sub-folders, as
 * entries named by file stem and sorted in the same Polish order as the example list.
 */
#include "examples/ExerciseList.h"

#include "text/Encoding.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
bool IsExerciseName(const fs::path& p)
{
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".tzad";
}
}

std::vector<TExampleEntry> ScanExercises(const std::string& folder)
{
    std::vector<TExampleEntry> entries;
    std::error_code ec;
    // A missing or unreadable folder sets ec, so the loop never runs and the list is empty.
    fs::directory_iterator it(fs::path(folder), fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
        if (!IsExerciseName(it->path()) || !it->is_regular_file(typeError))
            continue;
        TExampleEntry entry;
        entry.Name = Utf8ToUtf16(it->path().stem().string());
        entry.Path = it->path().string();
        entries.push_back(std::move(entry));
    }
    std::sort(entries.begin(), entries.end(), [](const TExampleEntry& a, const TExampleEntry& b) {
        // Equal names, as from "a.tzad" and "a.TZAD", are ordered by path so the sort stays fixed.
        return ExampleNameLess(a.Name, b.Name) || (a.Name == b.Name && a.Path < b.Path);
    });
    return entries;
}

