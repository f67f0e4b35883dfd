#pragma once

#include <string>
#include <string_view>

// What a recovery file keeps of a program file with unsaved edits. Paths are UTF-8.
struct TRecoveryContent
{
    std::string FilePath;    // the program file's path; its proposed bare name while Untitled
    bool Untitled = false;   // never saved: FilePath is only a proposal
    std::string ProjectPath; // the project file the program belongs to; "" for a loose file
    std::u16string Text;     // the editor's whole text

    bool operator==(const TRecoveryContent&) const = default;
};

enum class TRecoveryRead
{
    Ok,
    Damaged, // not a recovery file, or cut short or changed since it was written
    Newer,   // written by a later version of the environment, in a form this one does not know
};

// The file's bytes: a short header of "key value" lines (the first names the form and its
// version, line breaks in values are escaped), then the text as UTF-8 with its length and a
// checksum, so that a file cut short is never taken for a whole one.
std::string RecoveryBytes(const TRecoveryContent& content);

// Reads bytes made by RecoveryBytes. Keys it does not know are skipped, so a later version may
// add some without breaking this one. out changes only on Ok.
TRecoveryRead ParseRecoveryBytes(std::string_view bytes, TRecoveryContent& out);

// Writes the file atomically: the old one stays whole until the new one is complete.
bool WriteRecoveryFile(const std::string& path, const TRecoveryContent& content, std::string& errorUtf8);
// Damaged also when the file cannot be read at all.
TRecoveryRead ReadRecoveryFile(const std::string& path, TRecoveryContent& out);
