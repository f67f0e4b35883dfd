#pragma once

#include <QString>

class QWidget;

// "O programie": the name, the version and the licence.
void ShowAboutDialog(QWidget* parent);
// The help in Polish, inside the program: the shipped pages when they are there, a short guide
// otherwise. One window, brought to the front when asked again, showing the page (a path from
// HelpPageOfWord) or else the contents; returned for the caller's use.
QWidget* ShowHelpWindow(QWidget* parent, const QString& page = QString());
// Where the shipped help begins: "pomoc/index.html" beside the program.
QString HelpIndexPath();
// The shipped page that tells about a word of a program (a command, in any spelling the language
// takes); empty for any other word.
QString HelpPageOfWord(const QString& word);
