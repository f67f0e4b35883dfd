#pragma once

#include <string>
#include <string_view>

// Writes bytes to path through a temporary file in the same folder that then replaces the
// target, so a failed write leaves any old file as it was and no temporary file behind. A
// symbolic link is followed. On failure returns false and describes the cause in errorUtf8.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& errorUtf8);

// Reads a whole file. A folder is refused. On failure returns false and describes the cause in
// errorUtf8, in Polish.
bool ReadFileBytes(const std::string& path, std::string& bytes, std::string& errorUtf8);

// The reason of a failed file operation in Polish (UTF-8), from an errno value.
std::string FileErrorText(int error);
