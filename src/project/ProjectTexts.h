#pragma once

// The texts the environment shows about files and projects (UTF-8), kept in one place so the
// main window and the model say the same.

// The label and file name of the group of loose files.
inline constexpr const char* LooseFilesLabel = "Otwarte pliki";
// Patterns of the proposed names of new files and projects; %d is the number.
inline constexpr const char* NewFilePattern = "plik%d.tgo";
inline constexpr const char* NewProjectPattern = "projekt%d.tproj";

// Images of the navigator's nodes.
inline constexpr int ProjectNodeImage = 2;
inline constexpr int FileNodeImage = 11;

inline constexpr const char* MsgSelectFileToSave = "Proszę zaznaczyć plik do zapisania w nawigatorze plików!";
inline constexpr const char* MsgFileSaveFailed = "Nie udało się poprawnie zapisać pliku!";
inline constexpr const char* MsgFileSaved = "Zapisano plik";
inline constexpr const char* MsgSelectProjectToSave = "Proszę zaznaczyć projekt do zapisania w nawigatorze plików!";
inline constexpr const char* MsgProjectSaveFailed = "Nie udało się poprawnie zapisać projektu!";
inline constexpr const char* MsgProjectSaved = "Zapisano projekt";
inline constexpr const char* MsgProjectAlreadyOpen = "Nie można otworzyć wiele razy tego samego projektu!";
// Followed by the project's file name.
inline constexpr const char* MsgCannotOpenProject = "Nie można otworzyć projektu ";
// After MsgCannotOpenProject and the name, when the file is not a project at all.
inline constexpr const char* MsgProjectDamaged = "Ten plik jest uszkodzony albo nie jest projektem Tolmo 3D.";
// When a project cannot take the name it was given in the navigator.
inline constexpr const char* MsgProjectRenameFailed =
    "Nie można zmienić nazwy projektu. Spróbuj zapisać projekt pod inną nazwą.";
// The grey area when programs are open in the navigator but none in a window.
inline constexpr const char* MsgOpenFromNavigator = "Kliknij dwukrotnie program w nawigatorze, aby go otworzyć.";
// Followed by the full path of a project's program that lies outside the project's folder.
inline constexpr const char* MsgOutsideProject = "Poza folderem projektu: ";
// Beside the name of a project never saved, when another open project has the same name.
inline constexpr const char* NotSavedYet = "niezapisany";
// Followed by the program's file name.
inline constexpr const char* MsgCannotOpenFile = "Nie można otworzyć pliku ";
inline constexpr const char* MsgSaveProjectChanges =
    "Projekt lub jeden z jego plików został zmodyfikowany, czy chcesz zapisać zmiany?";
inline constexpr const char* MsgRemoveFileQuestion = "Czy chcesz usunąć zaznaczony plik?";
// %s is the file's bare name.
inline constexpr const char* MsgSaveBeforeClosing = "Plik %s ma niezapisane zmiany. Czy zapisać je przed zamknięciem?";
inline constexpr const char* MsgQuitQuestion = "Czy chcesz zakończyć pracę z programem?";
// %s is the file's bare name.
inline constexpr const char* MsgFileMissing =
    "Nie ma na dysku pliku %s. Ktoś mógł go usunąć, przenieść albo zmienić mu nazwę.";
inline constexpr const char* MsgFileMissingHint = "Tego pliku nie ma na dysku.";
inline constexpr const char* MsgFolderNotWritable =
    "W tym folderze nie można zapisywać. Zapisz program w swoim folderze Tolmo.";
// %s is the new name as typed.
inline constexpr const char* MsgOverwriteQuestion = "Na dysku znajduje się już plik %s czy chcesz go nadpisać?";
inline constexpr const char* MsgRenameFailed =
    "Nie można zmienić nazwy pliku. Spróbuj zapisać plik pod inną nazwą.";
