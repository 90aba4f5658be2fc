/*
 * Escapes only text that Qt would otherwise take for markup.
 */
#include "ToolTipText.h"

#include <QTextDocument>

namespace ToolTipText {

QString plain(const QString &text)
{
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpacePre) : text;
}

} // namespace ToolTipText
