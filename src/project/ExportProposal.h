#pragma once

#include <string>

// The name an export of a program (its picture, animation, HTML or RTF) is offered under: the
// program's own name with the export's extension (".html"), in the program's folder, the way its
// save dialog offers it. A program never saved, or one in a folder that takes no new files (an
// installed example), is offered in the pupil's own folder instead. Paths are UTF-8.
std::string ExportProposal(const std::string& programPath, bool untitled, const std::string& extension,
                           const std::string& ownFolder);
