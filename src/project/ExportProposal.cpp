/*
 * Builds the offered export path from the program's own name and folder, falling back to the
 * pupil's own folder.
 */
#include "project/ExportProposal.h"

#include "project/ProjectFile.h"

#include <filesystem>

std::string ExportProposal(const std::string& programPath, bool untitled, const std::string& extension,
                           const std::string& ownFolder)
{
    const std::filesystem::path program(programPath);
    std::filesystem::path name = program.filename();
    // An empty path, or one ending in a separator, has no file name, so "program" is used: with
    // ".html" this gives "program.html".
    if (name.empty())
        name = "program";
    name.replace_extension(extension);
    std::filesystem::path folder = program.parent_path();
    // A relative program path also falls back to ownFolder. FolderTakesNewFiles tests the folder
    // by creating a probe file in it.
    if (untitled || !program.is_absolute() || !FolderTakesNewFiles(folder.string()))
        folder = ownFolder;
    return (folder / name).string();
}
