#include "EditorTexts.h"

#include "platform/locale/ByteCountFormatter.h"
#include "platform/locale/CurrentLocale.h"
#include "platform/locale/DateTimeFormat.h"
#include "platform/store/Date.h"

#include <QLocale>

namespace EditorTexts {

bool isSpanishLocale()
{
    return CurrentLocale::isSpanish();
}

QString translated(const char *key, const char *english)
{
    const QString text = qtTrId(key);
    return text == QLatin1String(key) ? QString::fromUtf8(english) : text;
}

QString priorityLabel(const QString &priority)
{
    if (priority == u"high")
        return translated("tasks.priority.high", "High");
    if (priority == u"medium")
        return translated("tasks.priority.medium", "Medium");
    if (priority == u"low")
        return translated("tasks.priority.low", "Low");
    return translated("tasks.priority.label", "Priority");
}

QString overdue()
{
    return translated("tasks.date.overdue", "Overdue");
}
QString today()
{
    return translated("tasks.date.today", "Today");
}
QString tomorrow()
{
    return translated("tasks.date.tomorrow", "Tomorrow");
}

QString dayAndMonth(const QDate &date)
{
    return DateTimeFormat::withSkeleton(Date::fromDateTime(date.startOfDay()), QStringLiteral("dMMM"));
}

// The same text in every language; the file's text follows the interface.
QString imageNotFound()
{
    return QStringLiteral("📷 [Imagen no encontrada]");
}

QString fileNotFound()
{
    return isSpanishLocale() ? QStringLiteral("📎 [Archivo no encontrado]") : QStringLiteral("📎 [File not found]");
}

QString fileCardHint()
{
    return isSpanishLocale() ? QStringLiteral("Doble clic para abrir") : QStringLiteral("Double-click to open");
}

QString formattedFileSize(qint64 bytes)
{
    return ByteCountFormatter::fileStyle(bytes);
}

} // namespace EditorTexts
