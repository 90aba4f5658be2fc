/*
 * Turns styled runs into RTF bytes, each text run in a brace group of its own so that its font,
 * size and weight end with it.
 */
#include "RtfWriter.h"

namespace RtfWriter {

namespace {

void appendEscaped(QByteArray &rtf, const QString &text)
{
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit == u'\\' || unit == u'{' || unit == u'}') {
            rtf += '\\';
            rtf += char(unit);
        } else if (unit == u'\t') {
            rtf += "\\tab ";
        } else if (unit >= 0x20 && unit < 0x80) {
            rtf += char(unit);
        } else if (unit >= 0x80) {
            rtf += "\\u" + QByteArray::number(qint16(unit)) + '?';
        }
    }
}

} // namespace

QByteArray write(const QList<MarkdownStyledText::Run> &runs)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1"
                     "{\\fonttbl{\\f0\\fswiss\\fcharset0 Helvetica;}{\\f1\\fmodern\\fcharset0 Courier;}}\n";
    for (const MarkdownStyledText::Run &run : runs) {
        if (run.isLineBreak) {
            rtf += "\\par\n";
            continue;
        }
        const MarkdownStyledText::Style &style = run.style;
        rtf += '{';
        rtf += style.monospaced ? "\\f1" : "\\f0";
        rtf += "\\fs" + QByteArray::number(style.pointSize * 2);
        if (style.bold)
            rtf += "\\b";
        if (style.italic)
            rtf += "\\i";
        // Ends the last control word; without it \fs24 before the text "7" would read as \fs247.
        rtf += ' ';
        appendEscaped(rtf, run.text);
        rtf += '}';
    }
    rtf += '}';
    return rtf;
}

} // namespace RtfWriter
