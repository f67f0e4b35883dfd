/*
 * Builds a read-only dialog that shows a procedure's text in the console's editor kind, with a
 * single default close button that accepts the dialog. ShowText creates one on the stack and runs
 * it modally, so the dialog is destroyed when it returns.
 */
#include "ide/console/FormWiki.h"

#include "console/ConsoleTexts.h"
#include "ide/code/TolmoCodeEditor.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TFormWiki::TFormWiki(const QString& text, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormWiki"));
    setWindowTitle(QString::fromUtf8(WikiCaption));
    resize(520, 400);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The console's editor kind: the program colouring without a gutter.
    edCodeWiki = new TTolmoCodeEditor(TTolmoCodeEditor::TKind::DirectCommand, this);
    edCodeWiki->setObjectName(QStringLiteral("edCodeWiki"));
    edCodeWiki->setText(text);
    edCodeWiki->setReadOnly(true);
    layout->addWidget(edCodeWiki, 1);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(6, 6, 6, 6);
    bar->addStretch(1);
    auto* close = new QPushButton(QString::fromUtf8(WikiCloseCaption), this);
    close->setObjectName(QStringLiteral("btnZamknij"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    bar->addWidget(close);
    layout->addLayout(bar);

    // Centres the dialog on the parent's screen, or on the primary screen when there is no parent,
    // and skips this when no screen is found. It uses the size set by resize above, so it must
    // come after that call.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFormWiki::ShowText(const QString& text, QWidget* parent)
{
    TFormWiki wiki(text, parent);
    wiki.exec();
}
