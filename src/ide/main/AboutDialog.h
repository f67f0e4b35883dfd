#pragma once

class QWidget;

// "O programie": the name, the version and the licence.
void ShowAboutDialog(QWidget* parent);
// The help in Polish, inside the program: the shipped pages when they are there, a short guide
// otherwise.
void ShowHelpWindow(QWidget* parent);
