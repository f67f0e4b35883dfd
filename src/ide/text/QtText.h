#pragma once

#include <QString>

#include <string>
#include <string_view>

// The windows' one crossing between Qt's text and the program's: inside, text is code page 1250;
// file paths and other texts from the system are UTF-8.

QString FromCp1250(std::string_view text);
std::string ToCp1250(const QString& text);
QString FromUtf8(std::string_view text);
