#pragma once

class QString;
class QWidget;

// "O programie": the name, the version and the licence.
void ShowAboutDialog(QWidget* parent);
// The help in Polish, inside the program: the shipped pages when they are there, a short guide
// otherwise. One window, brought to the front when asked again; returned for the caller's use.
QWidget* ShowHelpWindow(QWidget* parent);
// Where the shipped help begins: "pomoc/index.html" beside the program.
QString HelpIndexPath();
