// Qt's own dialogs speak Polish once the environment has started.
#include "ide/main/QtTranslations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

// Strips the '&' mnemonic markers, so a caption such as "&Anuluj" compares equal to the plain
// word.
QString Plain(QString text)
{
    return text.remove(QLatin1Char('&'));
}

} // namespace

TEST(QtTranslations, FileDialogsAndStandardButtonsSpeakPolish)
{
    // Installs Qt's Polish catalogue into the application and returns the translator, or null when
    // the catalogue is not found; the test must remove and delete the returned object at the end.
    QTranslator* texts = InstallPolishQtTexts(*qApp);
    ASSERT_NE(texts, nullptr) << "Qt's Polish texts are missing (Debian: qt6-translations-l10n)";

    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(Plain(buttons.button(QDialogButtonBox::Cancel)->text()), QStringLiteral("Anuluj"));

    QFileDialog dialog(nullptr, QStringLiteral("Otwórz program"));
    // A native dialog has no Qt child widgets, so the Qt-drawn dialog is required for finding
    // "buttonBox" and "lookInLabel" by object name.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const auto* box = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Plain(box->button(QDialogButtonBox::Cancel)->text()), QStringLiteral("Anuluj"));
    const auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    ASSERT_NE(lookIn, nullptr);
    // Only checks that the label is no longer the English default, not which Polish words replace
    // it.
    EXPECT_NE(Plain(lookIn->text()), QStringLiteral("Look in:"));

    // Later tests find Qt as it was.
    QCoreApplication::removeTranslator(texts);
    // Deleted only after it is removed, so the application never keeps a pointer to a freed
    // translator.
    delete texts;
}
