#include "ide/output/TextOutputPanel.h"

TFrameProgramTextOutputEdit::TFrameProgramTextOutputEdit(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("TFrameProgramTextOutputEdit"));
    setReadOnly(true);
    setMaximumBlockCount(MaxLines);
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(13);
    setFont(font);
}

void TFrameProgramTextOutputEdit::AppendLine(const QString& line)
{
    appendPlainText(line);
}

void TFrameProgramTextOutputEdit::ClearOutput()
{
    clear();
}
