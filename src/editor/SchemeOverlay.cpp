#include "SchemeOverlay.h"

#include "EditorColors.h"

#include <QTextBlock>

SchemeOverlay::SchemeOverlay(QTextDocument *document) : QSyntaxHighlighter(document) {}

void SchemeOverlay::setScheme(Appearance::Scheme scheme, const QColor &defaultText)
{
    if (scheme == m_scheme && defaultText == m_defaultText)
        return;
    m_scheme = scheme;
    m_defaultText = defaultText;
    rehighlight();
}

void SchemeOverlay::highlightBlock(const QString &)
{
    // Text keeps the colours of the scheme it was written in; only two schemes exist, so
    // whatever is not current is shown as its current counterpart.
    const Appearance::Scheme from =
        m_scheme == Appearance::Scheme::Dark ? Appearance::Scheme::Light : Appearance::Scheme::Dark;
    const QTextBlock block = currentBlock();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (const auto shown = EditorColors::overlay(fragment.charFormat(), from, m_scheme, m_defaultText))
            setFormat(fragment.position() - block.position(), fragment.length(), *shown);
    }
}
