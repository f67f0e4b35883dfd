#include "ide/main/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QTranslator* InstallPolishQtTexts(QCoreApplication& app)
{
    auto* texts = new QTranslator(&app);
    // Polish whatever the system's language: every other text of the environment is Polish too.
    if (!texts->load(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(texts))
    {
        delete texts;
        return nullptr;
    }
    return texts;
}
