#pragma once

#include <string>
#include <string_view>

#include "model/NumberFormat.h"
#include "model/TolmoObject.h"

// Test texts are written in UTF-8 and compared with the core's code page 1250 texts.
inline std::string Cp(std::string_view utf8)
{
    static const struct
    {
        const char* Utf8;
        char Byte;
    } letters[] = {
        {"Ą", '\xA5'}, {"ą", '\xB9'}, {"Ć", '\xC6'}, {"ć", '\xE6'}, {"Ę", '\xCA'}, {"ę", '\xEA'},
        {"Ł", '\xA3'}, {"ł", '\xB3'}, {"Ń", '\xD1'}, {"ń", '\xF1'}, {"Ó", '\xD3'}, {"ó", '\xF3'},
        {"Ś", '\x8C'}, {"ś", '\x9C'}, {"Ź", '\x8F'}, {"ź", '\x9F'}, {"Ż", '\xAF'}, {"ż", '\xBF'},
    };
    std::string out;
    for (size_t i = 0; i < utf8.size();)
    {
        bool replaced = false;
        for (const auto& letter : letters)
        {
            const std::string_view code(letter.Utf8);
            if (utf8.substr(i, code.size()) == code)
            {
                out += letter.Byte;
                i += code.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out += utf8[i++];
    }
    return out;
}

// Counts how many of its instances were destroyed, to tell freed items from kept ones.
class TCounted : public TTolmoObject
{
public:
    explicit TCounted(int& destroyed, std::string text = "c")
        : FDestroyed(destroyed), FText(std::move(text))
    {
    }
    ~TCounted() override { ++FDestroyed; }
    std::string AsText() const override { return FText; }

private:
    int& FDestroyed;
    std::string FText;
};

// Sets the decimal separator for one test and puts the previous one back.
class TSeparatorGuard
{
public:
    explicit TSeparatorGuard(char separator)
        : FPrevious(DecimalSeparator())
    {
        SetDecimalSeparator(separator);
    }
    ~TSeparatorGuard() { SetDecimalSeparator(FPrevious); }

private:
    char FPrevious;
};
