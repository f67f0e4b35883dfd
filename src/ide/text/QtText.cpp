/*
 * Converts between QString and code page 1250 strings, through UTF-16 one way and UTF-8 the other,
 * and reads UTF-8 into QString.
 */
#include "ide/text/QtText.h"

#include "text/Encoding.h"

QString FromCp1250(std::string_view text)
{
    return QString::fromStdU16String(Cp1250ToUtf16(text));
}

std::string ToCp1250(const QString& text)
{
    return Utf8ToCp1250(text.toUtf8().toStdString());
}

QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
