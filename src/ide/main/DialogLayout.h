#pragma once

#include <QString>

#include <initializer_list>

class QDialog;
class QLabel;
class QPushButton;
class QWidget;

// What the message and question dialogs share: the picture-and-text body and the placing.
namespace DialogLayout
{
// A label for the dialog's text: centred, wrapped, and always plain text, so a file name
// with "<" or "&" shows as written.
QLabel* MakeTextLabel(const QString& text, QWidget* parent);

// A wrapped label gets the width of its longest line, within the limits, so short texts stay on
// one line and long ones wrap instead of growing the window without end.
void FitTextWidth(QLabel& label, int minWidth, int maxWidth);

// A label holding one of the artwork pictures.
QLabel* MakePictureLabel(const QString& picture, QWidget* parent);

// Lays the dialog out: the picture left of the text, the buttons centred below, fixed size.
void Arrange(QDialog& dialog, QLabel* picture, QLabel* text, std::initializer_list<QPushButton*> buttons);

// Centres the dialog on the screen of its parent (or the primary screen).
void CentreOnScreen(QDialog& dialog);

// The window that modal dialogs should stay above: the active window, if any.
QWidget* DialogParent();
}
