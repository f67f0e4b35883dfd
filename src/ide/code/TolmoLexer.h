#pragma once

#include <Qsci/qscilexercustom.h>

#include <QByteArray>
#include <vector>

// Colours the program text: keywords (every spelling, any case), comments ";" to the end of
// the line and "/* */" over lines, numbers and apostrophe-quoted strings.
class TTolmoLexer : public QsciLexerCustom
{
    Q_OBJECT

public:
    enum TStyle
    {
        Default = 0,
        Comment = 1,
        Keyword = 2,
        Number = 3,
        String = 4,
    };

    explicit TTolmoLexer(QObject* parent = nullptr);

    const char* language() const override;
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    QFont defaultFont(int style) const override;
    const char* wordCharacters() const override;
    void styleText(int start, int end) override;

    // The editor's font for every style; keywords bold and comments italic on top of it.
    void SetBaseFont(const QFont& font);

    // Styles of a UTF-8 text fragment that starts on a line's start, one per byte.
    // inBlockComment tells whether a "/* */" comment is open before it and is updated to
    // whether one is open after it; lineEnds receives that state after each line break.
    static std::vector<char> StyleBytes(const QByteArray& utf8, bool& inBlockComment,
                                        std::vector<bool>* lineEnds = nullptr);

private:
    QFont BaseFont;
};
