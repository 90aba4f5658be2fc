#include "EditorTexts.h"

#include <QLocale>

namespace EditorTexts {

bool isSpanishLocale()
{
    QString code = QLocale().name().section(u'_', 0, 0);
    if (code.isEmpty() || code == u"C")
        code = QStringLiteral("en");
    return code.startsWith(u"es");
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

QString overdue() { return translated("tasks.date.overdue", "Overdue"); }
QString today() { return translated("tasks.date.today", "Today"); }
QString tomorrow() { return translated("tasks.date.tomorrow", "Tomorrow"); }

QString dayAndMonth(const QDate &date)
{
    const QLocale locale;
    const QString pattern = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype day = pattern.indexOf(u'd');
    const qsizetype month = pattern.indexOf(u'M');
    const bool monthFirst = month >= 0 && (day < 0 || month < day);
    return locale.toString(date, monthFirst ? QStringLiteral("MMM d") : QStringLiteral("d MMM"));
}

QString imageNotFound() { return QStringLiteral("📷 [Imagen no encontrada]"); }

QString fileNotFound()
{
    return isSpanishLocale() ? QStringLiteral("📎 [Archivo no encontrado]") : QStringLiteral("📎 [File not found]");
}

QString fileCardHint()
{
    return isSpanishLocale() ? QStringLiteral("Doble clic para abrir") : QStringLiteral("Double-click to open");
}

QString formattedFileSize(qint64 bytes) { return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat); }

} // namespace EditorTexts
