#pragma once

// Answering the IDE's modal dialogs in GUI tests, the way a pupil would: by clicking a button.
//
//   auto answer = AnswerNextDialog(QStringLiteral("&Tak"));
//   const bool yes = AskYesNo(QStringLiteral("Czy chcesz zamknąć plik?"));  // returns at once
//   EXPECT_EQ(answer->Title, QStringLiteral("Pytanie"));
//
// Call it before the code that opens the dialog: a timer waits for the next modal dialog,
// records what it shows and clicks the button with that text (mnemonic "&" included). If the
// dialog has no such button it is rejected, so a wrong test fails instead of hanging.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <memory>

struct TDialogAnswer
{
    bool Seen = false;          // a modal dialog appeared before the time-out
    bool Clicked = false;       // and had the button, which was clicked
    QString Title;              // its window caption
    QString Text;               // the texts of its labels, joined by new lines
    QStringList Buttons;        // its buttons' texts, left to right
    QString DefaultButton;      // the text of its default button
};

inline std::shared_ptr<TDialogAnswer> AnswerNextDialog(const QString& buttonText, int timeoutMs = 5000)
{
    auto answer = std::make_shared<TDialogAnswer>();
    auto* timer = new QTimer;
    auto waited = std::make_shared<int>(0);
    constexpr int PollMs = 10;
    QObject::connect(timer, &QTimer::timeout, [=] {
        *waited += PollMs;
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // A progress window (a slow export on a loaded machine) is no question: the answer waits.
        if (qobject_cast<QProgressDialog*>(dialog))
            dialog = nullptr;
        if (!dialog || !dialog->isVisible()) {
            if (*waited >= timeoutMs) {
                timer->stop();
                timer->deleteLater();
            }
            return;
        }
        timer->stop();
        timer->deleteLater();
        answer->Seen = true;
        answer->Title = dialog->windowTitle();
        QStringList texts;
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                texts << label->text();
        answer->Text = texts.join(QLatin1Char('\n'));
        QAbstractButton* target = nullptr;
        QList<QAbstractButton*> buttons = dialog->findChildren<QAbstractButton*>();
        std::sort(buttons.begin(), buttons.end(), [](QAbstractButton* a, QAbstractButton* b) {
            return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
        });
        for (QAbstractButton* button : buttons) {
            answer->Buttons << button->text();
            if (auto* push = qobject_cast<QPushButton*>(button); push && push->isDefault())
                answer->DefaultButton = push->text();
            if (button->text() == buttonText)
                target = button;
        }
        if (target) {
            answer->Clicked = true;
            target->click();
        } else {
            dialog->reject();
        }
    });
    timer->start(PollMs);
    return answer;
}

// Where the next file dialog opened and what name it offered; the dialog is then cancelled, as a
// pupil who only looked would. Other modal dialogs before it are left to other answers.
struct TFileDialogSeen
{
    bool Seen = false;
    QString Title;
    QString Folder;  // the folder it shows
    QString Name;    // the name in its name field
};

inline std::shared_ptr<TFileDialogSeen> CancelNextFileDialog(int timeoutMs = 10000)
{
    auto seen = std::make_shared<TFileDialogSeen>();
    auto* timer = new QTimer;
    auto waited = std::make_shared<int>(0);
    constexpr int PollMs = 10;
    QObject::connect(timer, &QTimer::timeout, [=] {
        *waited += PollMs;
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
        {
            if (*waited >= timeoutMs)
            {
                timer->stop();
                timer->deleteLater();
            }
            return;
        }
        timer->stop();
        timer->deleteLater();
        seen->Seen = true;
        seen->Title = dialog->windowTitle();
        seen->Folder = dialog->directory().absolutePath();
        seen->Name = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        dialog->reject();
    });
    timer->start(PollMs);
    return seen;
}
