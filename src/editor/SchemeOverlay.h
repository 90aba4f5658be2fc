#pragma once

#include "platform/style/Appearance.h"

#include <QColor>
#include <QSyntaxHighlighter>

// Shows a document's text in the colours of the current appearance without
// editing it: the stored formats keep the colours they were written with, and
// each block's layout gets the current scheme's counterparts on top, the way a
// syntax highlighter colours text. The undo history is left alone, and text an
// undo brings back is shown in the current colours too.
class SchemeOverlay : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    explicit SchemeOverlay(QTextDocument *document);

    Appearance::Scheme scheme() const { return m_scheme; }
    // Shows the text in `scheme`, with `defaultText` for text stored in black or white.
    void setScheme(Appearance::Scheme scheme, const QColor &defaultText);

protected:
    void highlightBlock(const QString &text) override;

private:
    Appearance::Scheme m_scheme = Appearance::Scheme::Light;
    QColor m_defaultText;
};
