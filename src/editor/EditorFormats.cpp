/*
 * Builds the shared formats once from EditorStyle and edits single character formats by setting or
 * clearing chosen properties, so whatever else a format carries survives.
 */
#include "EditorFormats.h"

#include "EditorAttributes.h"
#include "EditorStyle.h"

EditorFormats::EditorFormats(qreal fontSize) : m_fontSize(fontSize)
{
    const EditorStyle &style = EditorStyle::shared();
    EditorStyle::setFont(m_body, style.systemFont(fontSize));
    m_bodyBlock = EditorStyle::bodyBlockFormat();
    m_checklistBlock = EditorStyle::checklistBlockFormat();
    m_bulletBlock = EditorStyle::bulletBlockFormat();
    EditorStyle::setFont(m_pillSpacer, style.systemFont(4));
    // Copied once m_body has its font; only the colour differs.
    m_quoteBar = m_body;
    m_quoteBar.setForeground(style.color(EditorStyle::Color::SystemYellow));
}

QTextCharFormat EditorFormats::withBodyFont(QTextCharFormat format) const
{
    // A code span keeps the code font, as the note reads it in body text.
    const bool code = format.boolProperty(EditorAttribute::CodeSpan);
    // Only font properties are overwritten; colour, link and the CodeSpan mark stay. A code span
    // gets 14 pixels even when m_fontSize is 18.
    EditorStyle::setFont(format,
                         code ? EditorStyle::shared().monospacedFont(CodeSpanSize)
                              : EditorStyle::shared().systemFont(m_fontSize));
    return format;
}

bool EditorFormats::isCode(const QTextCharFormat &format)
{
    return format.fontFixedPitch() || format.boolProperty(EditorAttribute::CodeSpan);
}

void EditorFormats::dropLink(QTextCharFormat &format, LinkLook look)
{
    format.setAnchor(false);
    format.clearProperty(QTextFormat::AnchorHref);
    format.clearProperty(QTextFormat::AnchorName);
    if (look == LinkLook::Kept)
        return;
    // An underline can be stored under either property, so both are cleared.
    format.clearProperty(QTextFormat::TextUnderlineStyle);
    format.clearProperty(QTextFormat::FontUnderline);
    setDefaultColor(format);
}
