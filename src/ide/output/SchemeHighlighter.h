#pragma once

#include "output/SyntaxColouring.h"

#include <QSyntaxHighlighter>

class QTextDocument;

// Colours a text document as an editor of the environment colours its lines: the core's
// tokens of each line, a "/*" comment carried from one line to the next.
class TSchemeHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    TSchemeHighlighter(const THighlightScheme& scheme, QTextDocument* document);

protected:
    void highlightBlock(const QString& text) override;

private:
    const THighlightScheme& FScheme;
};

// The lines (code page 1250) as a document in the font, each token in its scheme's colour; what
// printing and previews of coloured text are made from.
void FillColouredDocument(QTextDocument& document, const std::vector<std::string>& lines, const THighlightScheme& scheme,
                          const QFont& font);
