#pragma once

#include <QPlainTextEdit>

// The text workplace: what the program writes with PISZ, the newest lines last.
class TFrameProgramTextOutputEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    // Older lines go, so a program printing in an endless loop cannot fill the memory.
    static constexpr int MaxLines = 100;

    explicit TFrameProgramTextOutputEdit(QWidget* parent = nullptr);

    void AppendLine(const QString& line);
    void ClearOutput();
};
