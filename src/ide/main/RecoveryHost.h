#pragma once

#include <QString>

class TFormCode;
class TTolmoProjectsController;
class TtolmoFile;

// What the recovery keeper asks of the window that holds the open files, to bring a left copy
// back into a code window of its own file.
class IRecoveryHost
{
public:
    virtual TTolmoProjectsController& Projects() = 0;
    // Opens a project (or a program file) by its path, as the command line does.
    virtual void OpenByName(const QString& name) = 0;
    virtual TFormCode* OpenCodeWindow(TtolmoFile* file) = 0;
    virtual void RefreshTree(TtolmoFile* select) = 0;
    virtual void ShowShortInfo(const QString& text, int ms) = 0;

protected:
    ~IRecoveryHost() = default;
};
