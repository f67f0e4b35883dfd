#pragma once

#include "recovery/ProcessIdentity.h"
#include "recovery/RecoveryFile.h"

#include <string>
#include <vector>

// A recovery file left by a process that no longer runs, now held by this one.
struct TLeftRecovery
{
    std::string Path;
    TRecoveryContent Content;
};

// The folder of recovery files shared by every running environment of a user. Each file's name
// carries its owner's identity ("<pid>-<stamp>-<number>.odzysk"), so that a file changes hands
// by an atomic rename and two environments never take the same one.
class TRecoveryFolder
{
public:
    explicit TRecoveryFolder(std::string folder, TProcessIdentity self = CurrentProcess());

    const std::string& Folder() const { return FFolder; }

    // A path for a new recovery file of this process, not used by any file in the folder.
    std::string NewFilePath();
    // Writes the file atomically, making the folder (readable by its user only) when missing.
    bool Write(const std::string& path, const TRecoveryContent& content, std::string& errorUtf8);
    // Removes the file; true when it is gone (also when it was never there).
    bool Remove(const std::string& path);

    // The files of owners that no longer run, each first renamed to a name of this process, in the
    // order of their old names. A file of ours that cannot be read is removed; one of a later
    // version is left where it is, for that version.
    std::vector<TLeftRecovery> ClaimLeftFiles();

    // The owner and number in a recovery file's bare name; false for any other name.
    static bool ParseFileName(const std::string& bareName, TProcessIdentity& owner, int& number);
    static std::string FileName(const TProcessIdentity& owner, int number);

private:
    std::string FFolder;
    TProcessIdentity FSelf;
    int FNextNumber = 1;
};
