#pragma once

#include <QDialog>

class TTolmoCodeEditor;

// "Tolmo Wiki": the text of one learned procedure, or of all of them, to read.
class TFormWiki : public QDialog
{
    Q_OBJECT

public:
    explicit TFormWiki(const QString& text, QWidget* parent = nullptr);

    // Shows the text modally and returns when "Zamknij" (or the title bar) closes the window.
    static void ShowText(const QString& text, QWidget* parent);

    TTolmoCodeEditor* edCodeWiki = nullptr;
};
