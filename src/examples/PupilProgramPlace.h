#pragma once

#include <ctime>
#include <optional>
#include <string>

// Where the pupil's program for an exercise is kept: in the pupil's own folder (Documents/Zadania),
// named after the exercise's title. A teacher's folder is never written into, and nothing that is
// not the pupil's own earlier attempt at the same exercise is ever taken or written over. Which
// program belongs to which exercise is kept in a small record file in that folder. Names and
// paths are UTF-8.

// The record's name in the pupil's folder (hidden, so the folder shows only programs).
inline constexpr const char* kAttemptRecordName = ".tolmo-zadania";

// The program's file name (".tgo", no folder) made from an exercise's title: letters, Polish
// ones too, kept; "/" and "\" become "-", the other characters no file system takes
// (< > : " | ? * and control characters) become spaces; runs of spaces are squeezed, spaces and
// dots trimmed at both ends, the name kept short and a Windows device name (CON, LPT1, ...)
// given a "_". An empty result falls back to fallbackName (the exercise file's base name) made
// safe the same way, then to "Zadanie".
std::string ProgramNameForTitle(const std::string& title, const std::string& fallbackName);

// "Trójkąt.tgo" with number 2 gives "Trójkąt (2).tgo"; number 1 gives the name itself.
std::string NumberedProgramName(const std::string& programName, int number);

struct TPupilProgram
{
    std::string Path;     // the program file
    bool Earlier = false; // the pupil's earlier attempt at this exercise, taken up again
    std::tm SavedAt{};    // local time the earlier attempt was last written
};

// The pupil's program for the exercise at exercisePath, in folder (made when missing). The
// program recorded for this exercise is taken up while it is still there. Otherwise a new file
// is made under the title's name, or "Name (2).tgo", "Name (3).tgo", ... when the name is taken
// by anything else, with the starter program (UTF-8) as its text, and recorded. Nothing (and a
// reason in errorUtf8) when the folder or the file cannot be made.
std::optional<TPupilProgram> PupilProgramFor(const std::string& folder, const std::string& exercisePath,
                                             const std::string& title, const std::string& starter,
                                             std::string& errorUtf8);

// What the "Zadanie" panel says when an earlier attempt is taken up: "Otwarto Twoje wcześniejsze
// rozwiązanie z 14 grudnia 2026, godz. 10:32."
std::string EarlierAttemptNote(const std::tm& savedAt);
