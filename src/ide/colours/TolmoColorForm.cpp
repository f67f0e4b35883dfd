/*
 * Builds a modal tool dialog around a TTolmoColorFrame, whose "Wybierz" button accepts and
 * "Anuluj" rejects. SelectColour seeds the frame's selection with a starting colour, runs exec,
 * and asks the selection for its result with the accepted flag. ChooseInsertText does the same
 * from 0..255 channels and turns the result into text to insert.
 */
#include "ide/colours/TolmoColorForm.h"

#include "ide/colours/TolmoColorFrame.h"
#include "ide/text/QtText.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TTolmoColorForm::TTolmoColorForm(QWidget* parent)
    : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("TTolmoColorForm"));
    setWindowTitle(QStringLiteral("Wybór koloru"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    Frame = new TTolmoColorFrame(this);
    layout->addWidget(Frame, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnWybierz = new QPushButton(QStringLiteral("Wybierz"), this);
    btnWybierz->setObjectName(QStringLiteral("btnWybierz"));
    btnWybierz->setDefault(true);
    btnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    btnAnuluj->setObjectName(QStringLiteral("btnAnuluj"));
    buttons->addWidget(btnWybierz);
    buttons->addWidget(btnAnuluj);
    layout->addLayout(buttons);
    connect(btnWybierz, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAnuluj, &QPushButton::clicked, this, &QDialog::reject);

    // The pickers need more room than the list alone would.
    resize(std::max(552, sizeHint().width()), std::max(273, 330));
    // The dialog is centred on the primary screen's available area; this is skipped when there is
    // no screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TTolmoSelectColorResult TTolmoColorForm::SelectColour(QWidget* parent, double red, double green, double blue)
{
    TTolmoColorForm form(parent);
    form.Frame->SetColour(TTolmoColourSelection::InitialColour(red, green, blue), TColourSource::None);
    const bool accepted = form.exec() == QDialog::Accepted;
    // Result is asked for even after a cancel; the selection decides what a cancelled choice
    // yields.
    return form.Frame->Selection().Result(accepted);
}

QString TTolmoColorForm::ChooseInsertText(QWidget* parent, int red, int green, int blue)
{
    // The channels are scaled to 0..1, so 255 becomes 1.0.
    const TTolmoSelectColorResult result = SelectColour(parent, red / 255.0, green / 255.0, blue / 255.0);
    return FromCp1250(TTolmoColourSelection::InsertText(result));
}
