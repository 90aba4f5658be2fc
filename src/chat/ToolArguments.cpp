/*
 * Reads loosely written tool arguments and resolves them to concrete values. An argument is
 * fetched by key first, and its text is then matched against note or folder names, priority words
 * or dates. Name lookups come in a tolerant form, which accepts a partial match, and a strict one.
 * Dates go through a chain of readers, from an ISO text over fixed phrases and day counts to
 * weekday names, and the result is checked once more before it is handed out. Nothing is kept
 * between calls except constant word lists and patterns.
 */
#include "ToolArguments.h"

#include "model/Folder.h"
#include "model/Note.h"

#include <QRegularExpression>
#include <array>

namespace ToolArguments {

namespace {

// Titles and names are compared composed and lower-cased, so that an accent
// typed as a separate mark matches the stored letter.
QString folded(const QString &text)
{
    return text.normalized(QString::NormalizationForm_C).toLower();
}

// Equality gets a full pass of its own, so an exact name wins over a partial one earlier in the
// list: "work" finds "Work" even when "Homework" comes first. Within a pass the first item wins. A
// blank query is turned away because every string contains the empty one, and the first item would
// match.
template<class T, class Name> T *findByName(const QString &query, const QList<T *> &items, Name name)
{
    const QString wanted = folded(query.trimmed());
    if (wanted.isEmpty())
        return nullptr;
    for (T *item : items) {
        if (folded(name(item)) == wanted)
            return item;
    }
    for (T *item : items) {
        if (folded(name(item)).contains(wanted))
            return item;
    }
    return nullptr;
}

// The query is not trimmed, so a leading or trailing space counts as a difference. Among equal
// names the first in the list is returned.
template<class T, class Name> T *findExact(const QString &query, const QList<T *> &items, Name name)
{
    const QString wanted = folded(query);
    for (T *item : items) {
        if (folded(name(item)) == wanted)
            return item;
    }
    return nullptr;
}

QString isoDay(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

// The whole text has to equal one of the phrases, so "tomorrow morning" is not recognised here.
// That also keeps "day after tomorrow" from being read as "tomorrow", whatever the order of the
// tests.
std::optional<QString> fixedPhrase(const QString &lower, const QDate &today)
{
    static const QStringList todayWords{QStringLiteral("today"), QStringLiteral("hoy")};
    static const QStringList tomorrowWords{QStringLiteral("tomorrow"), QStringLiteral("mañana"),
                                           QStringLiteral("manana")};
    static const QStringList dayAfterWords{QStringLiteral("day after tomorrow"), QStringLiteral("pasado mañana"),
                                           QStringLiteral("pasado manana")};
    static const QStringList nextWeekWords{QStringLiteral("next week"), QStringLiteral("próxima semana"),
                                           QStringLiteral("proxima semana"), QStringLiteral("la próxima semana"),
                                           QStringLiteral("la proxima semana")};
    static const QStringList nextMonthWords{QStringLiteral("next month"), QStringLiteral("próximo mes"),
                                            QStringLiteral("proximo mes")};
    if (todayWords.contains(lower))
        return isoDay(today);
    if (tomorrowWords.contains(lower))
        return isoDay(today.addDays(1));
    if (dayAfterWords.contains(lower))
        return isoDay(today.addDays(2));
    if (nextWeekWords.contains(lower))
        return isoDay(today.addDays(7));
    if (nextMonthWords.contains(lower))
        return isoDay(today.addMonths(1));
    return std::nullopt;
}

// "in 3 days", "en 3 días": the number of days ahead; no sign is read.
std::optional<std::optional<QString>> daysAhead(const QString &lower, const QDate &today)
{
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    // English weekday names contain "day" as well; "monday" passes this test but has no digits, so
    // it is given up below and reaches the weekday reader.
    if (!lower.contains(QLatin1String("day")) && !lower.contains(QStringLiteral("día"))
        && !lower.contains(QLatin1String("dia")))
        return std::nullopt;
    const QRegularExpressionMatch match = digits.match(lower);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    // A number too large for 64 bits clears ok, and the text then counts as not being a day count.
    const qint64 days = match.captured(0).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    const QDate day = today.addDays(days);
    // The outer optional says whether the text was a day count, the inner one whether that count
    // gave a date. A set outer value with an empty inner one ends the search, so the caller does
    // not try the text as a weekday.
    if (!day.isValid())
        return std::optional<QString>();
    return std::optional<QString>(isoDay(day));
}

// The due date text names: a "yyyy-MM-dd" text as given, or a relative day resolved from today.
std::optional<QString> dueDateText(const std::optional<QString> &text, const QDate &today)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    static const QRegularExpression isoShape(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    // Only the shape is tested here; "2025-13-45" passes and is stopped later by isDueDay.
    if (isoShape.match(trimmed).hasMatch())
        return trimmed;
    const QString lower = trimmed.toLower();
    if (std::optional<QString> fixed = fixedPhrase(lower, today))
        return fixed;
    if (std::optional<std::optional<QString>> ahead = daysAhead(lower, today))
        return *ahead;
    if (std::optional<int> weekday = weekdayNumber(lower)) {
        const int target = *weekday == 1 ? 7 : *weekday - 1; // Qt counts Monday as 1
        // Adding 7 keeps the remainder from going negative. On a Wednesday (3), "monday" gives
        // number 2 and target 1, so (1 - 3 + 7) % 7 = 5 days ahead.
        int days = (target - today.dayOfWeek() + 7) % 7;
        // Naming today's own weekday means the one a week from now, not today.
        if (days == 0)
            days = 7;
        return isoDay(today.addDays(days));
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> first(const ToolArgumentMap &arguments, const QStringList &keys)
{
    if (!arguments)
        return std::nullopt;
    // The order of keys is their precedence. A key that is present but blank is passed over, so a
    // later key can still supply the value.
    for (const QString &key : keys) {
        const auto it = arguments->constFind(key);
        if (it == arguments->constEnd())
            continue;
        const QString value = it.value().trimmed();
        if (!value.isEmpty())
            return value;
    }
    return std::nullopt;
}

std::optional<QString> direct(const ToolArgumentMap &arguments, const QString &key)
{
    if (!arguments)
        return std::nullopt;
    const auto it = arguments->constFind(key);
    if (it == arguments->constEnd())
        return std::nullopt;
    return it.value();
}

Note *findNote(const QString &title, const QList<Note *> &notes)
{
    return findByName(title, notes, [](const Note *note) { return note->title(); });
}

Folder *findFolder(const QString &name, const QList<Folder *> &folders)
{
    return findByName(name, folders, [](const Folder *folder) { return folder->name(); });
}

Note *noteTitled(const QString &title, const QList<Note *> &notes)
{
    return findExact(title, notes, [](const Note *note) { return note->title(); });
}

Folder *folderNamed(const QString &name, const QList<Folder *> &folders)
{
    return findExact(name, folders, [](const Folder *folder) { return folder->name(); });
}

// The whole trimmed word has to be in a list; "very high" gives nothing.
std::optional<QString> normalizedPriority(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString word = text->trimmed().toLower();
    if (word.isEmpty())
        return std::nullopt;
    static const QStringList high{QStringLiteral("high"),     QStringLiteral("alta"),    QStringLiteral("alto"),
                                  QStringLiteral("urgent"),   QStringLiteral("urgente"), QStringLiteral("importante"),
                                  QStringLiteral("critical"), QStringLiteral("crítica"), QStringLiteral("critica")};
    static const QStringList medium{QStringLiteral("medium"), QStringLiteral("media"),    QStringLiteral("medio"),
                                    QStringLiteral("normal"), QStringLiteral("moderada"), QStringLiteral("moderate")};
    static const QStringList low{QStringLiteral("low"), QStringLiteral("baja"), QStringLiteral("bajo"),
                                 QStringLiteral("minor")};
    if (high.contains(word))
        return QStringLiteral("high");
    if (medium.contains(word))
        return QStringLiteral("medium");
    if (low.contains(word))
        return QStringLiteral("low");
    return std::nullopt;
}

std::optional<int> weekdayNumber(const QString &text)
{
    static const std::array<QStringList, 7> names{
        QStringList{QStringLiteral("sunday"), QStringLiteral("domingo")},
        QStringList{QStringLiteral("monday"), QStringLiteral("lunes")},
        QStringList{QStringLiteral("tuesday"), QStringLiteral("martes")},
        QStringList{QStringLiteral("wednesday"), QStringLiteral("miércoles"), QStringLiteral("miercoles")},
        QStringList{QStringLiteral("thursday"), QStringLiteral("jueves")},
        QStringList{QStringLiteral("friday"), QStringLiteral("viernes")},
        QStringList{QStringLiteral("saturday"), QStringLiteral("sábado"), QStringLiteral("sabado")},
    };
    // Names are looked for inside the text, so "next friday" gives 6. The search runs in weekday
    // order from Sunday, so a text with two names gives the lower number.
    for (int number = 1; number <= 7; ++number) {
        for (const QString &name : names[number - 1]) {
            if (text.contains(name))
                return number;
        }
    }
    return std::nullopt;
}

std::optional<QString> normalizedDueDate(const std::optional<QString> &text, const QDate &today)
{
    const std::optional<QString> day = dueDateText(text, today);
    // This check covers ISO texts taken as given and computed days alike, so a day count that
    // leads past the year 9999 is turned away here.
    if (!day || !isDueDay(*day))
        return std::nullopt;
    return day;
}

bool isDueDay(const QString &text)
{
    // Four ASCII digits for the year, as the note's "@due(yyyy-MM-dd)" marker is read back.
    static const QRegularExpression isoShape(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    // The pattern fixes the digit counts and fromString rejects days the calendar does not have,
    // such as "2025-02-30".
    return isoShape.match(text).hasMatch() && QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

} // namespace ToolArguments
