#include "TestStore.h"
#include "model/Note.h"
#include "tasks/DateUrgency.h"
#include "tasks/ParsedTask.h"
#include "tasks/TaskLine.h"
#include "tasks/TaskPriority.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <ctime>
#include <memory>

namespace {

const QUuid kNoteId("{0f8e6a1c-3b2d-4c5e-9a7b-1d2e3f4a5b6c}");
const QString kIdPrefix = QStringLiteral("0F8E6A1C-3B2D-4C5E-9A7B-1D2E3F4A5B6C-");

ParsedTask task(int line, const QString &title, bool done = false, TaskPriority priority = TaskPriority::None,
                std::optional<QDate> due = std::nullopt)
{
    return ParsedTask(kNoteId, line, title, done, priority, due);
}

QList<ParsedTask> parse(const QString &content)
{
    return ParsedTask::parse(content, kNoteId);
}

// Sets the process time zone for the lifetime of the object.
class TimeZoneOverride
{
public:
    explicit TimeZoneOverride(const QByteArray &zone) : m_old(qgetenv("TZ")), m_hadOld(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~TimeZoneOverride()
    {
        if (m_hadOld)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_old;
    bool m_hadOld;
};

// A note whose last change lies far in the past, so that a stamp shows.
std::unique_ptr<Note> oldNote(const QString &content)
{
    auto note = std::make_unique<Note>(QStringLiteral("Groceries"), content, std::nullopt);
    note->setUpdatedAt(Date(0));
    return note;
}

// Runs one writer named by a short command: "complete", "reopen",
// "priority:<raw>", "due:<yyyy-MM-dd>" or "due:" (remove).
void applyWriter(const QString &command, const ParsedTask &target, Note *note, ModelContext *context)
{
    if (command == u"complete") {
        ParsedTask::setCompleted(true, target, note, context);
    } else if (command == u"reopen") {
        ParsedTask::setCompleted(false, target, note, context);
    } else if (command.startsWith(u"priority:")) {
        ParsedTask::setPriority(*taskPriorityFromRawValue(command.sliced(9)), target, note, context);
    } else if (command.startsWith(u"due:")) {
        const QString day = command.sliced(4);
        const std::optional<Date> due = day.isEmpty()
            ? std::nullopt
            : std::optional(Date::fromDateTime(QDate::fromString(day, Qt::ISODate).startOfDay()));
        ParsedTask::setDueDate(due, target, note, context);
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown writer %1").arg(command)));
    }
}

} // namespace

char *toString(const ParsedTask &t)
{
    const QString text =
        QStringLiteral("ParsedTask(%1, \"%2\", done=%3, line=%4, %5, due=%6)")
            .arg(t.id(), t.title())
            .arg(t.isCompleted())
            .arg(t.lineIndex())
            .arg(rawValue(t.priority()), t.dueDay() ? t.dueDay()->toString(Qt::ISODate) : QStringLiteral("none"));
    return qstrdup(qPrintable(text));
}

char *toString(DateUrgency urgency)
{
    return qstrdup(QByteArray::number(int(urgency)).prepend("DateUrgency ").constData());
}

class TestTaskLineFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { QLocale::setDefault(QLocale::system()); }

    void parse_data();
    void parse();
    void parseNoteUsesUpperCaseNoteId();
    void taskOutlivesContentChange();
    void checklistCountIncludesLinesWithoutTitle();
    void markerScanMatchesPattern_data();
    void markerScanMatchesPattern();
    void readDateMatchesCLocale_data();
    void readDateMatchesCLocale();
    void datesIgnoreUserLocale_data();
    void datesIgnoreUserLocale();
    void writers_data();
    void writers();
    void lastWrittenMarkerEndsLine();
    void dueDateWriterUsesLocalDay();
    void outOfRangeIndexChangesNothing_data();
    void outOfRangeIndexChangesNothing();
    void writersSaveThroughContext_data();
    void writersSaveThroughContext();
    void failedSaveKeepsChange();
    void priorityRawValues_data();
    void priorityRawValues();
    void priorityOrder();
    void urgency_data();
    void urgency();
    void urgencyWithinDay();
    void urgencyAgainstCurrentDay();
    void dueDateIsStartOfLocalDay();
};

void TestTaskLineFormat::parse_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QList<ParsedTask>>("expected");

    QTest::newRow("empty content") << QString() << QList<ParsedTask>{};
    QTest::newRow("lines without a title keep the numbering")
        << QStringLiteral("- [ ] \n- [ ]\n- [ ] @p(high) @due(2025-01-02)\n- [ ] Real")
        << QList<ParsedTask>{task(3, QStringLiteral("Real"))};
    QTest::newRow("indented done task") << QStringLiteral("intro\n    - [X] Done  ")
                                        << QList<ParsedTask>{task(1, QStringLiteral("Done"), true)};
    QTest::newRow("lower-case x is done")
        << QStringLiteral("- [x] Paid") << QList<ParsedTask>{task(0, QStringLiteral("Paid"), true)};
    QTest::newRow("invalid date") << QStringLiteral("- [ ] Call @due(2025-02-30)")
                                  << QList<ParsedTask>{task(0, QStringLiteral("Call"))};
    QTest::newRow("leap day") << QStringLiteral("- [ ] Leap @due(2024-02-29)")
                              << QList<ParsedTask>{
                                     task(0, QStringLiteral("Leap"), false, TaskPriority::None, QDate(2024, 2, 29))};
    QTest::newRow("first due date wins") << QStringLiteral("- [ ] A @due(2025-01-01) @due(2025-02-02)")
                                         << QList<ParsedTask>{task(0, QStringLiteral("A  @due(2025-02-02)"), false,
                                                                   TaskPriority::None, QDate(2025, 1, 1))};
    QTest::newRow("every copy of the priority marker leaves")
        << QStringLiteral("- [ ] A @p(high) B @p(high)")
        << QList<ParsedTask>{task(0, QStringLiteral("A  B"), false, TaskPriority::High)};
    QTest::newRow("second priority stays text")
        << QStringLiteral("- [ ] A @p(high) @p(low)")
        << QList<ParsedTask>{task(0, QStringLiteral("A  @p(low)"), false, TaskPriority::High)};
    QTest::newRow("priority none") << QStringLiteral("- [ ] Plan @p(none)")
                                   << QList<ParsedTask>{task(0, QStringLiteral("Plan"))};
    QTest::newRow("capitals are text") << QStringLiteral("- [ ] Ship @p(HIGH)")
                                       << QList<ParsedTask>{task(0, QStringLiteral("Ship @p(HIGH)"))};
    QTest::newRow("one-digit month is text") << QStringLiteral("- [ ] Pay @due(2025-1-02)")
                                             << QList<ParsedTask>{task(0, QStringLiteral("Pay @due(2025-1-02)"))};
    QTest::newRow("markers anywhere") << QStringLiteral("- [ ] @due(2025-03-04) Water @p(medium) plants")
                                      << QList<ParsedTask>{task(0, QStringLiteral("Water  plants"), false,
                                                                TaskPriority::Medium, QDate(2025, 3, 4))};
    QTest::newRow("markers without blanks")
        << QStringLiteral("- [ ] X @p(low)@due(2025-01-01)")
        << QList<ParsedTask>{task(0, QStringLiteral("X"), false, TaskPriority::Low, QDate(2025, 1, 1))};
    QTest::newRow("priority is looked for before the date is cut")
        << QStringLiteral("- [ ] X @p(lo@due(2025-01-01)w)")
        << QList<ParsedTask>{task(0, QStringLiteral("X @p(low)"), false, TaskPriority::None, QDate(2025, 1, 1))};
    QTest::newRow("priority copies leave the cut text")
        << QStringLiteral("- [ ] @p(high) X @p(hi@due(2025-01-01)gh)")
        << QList<ParsedTask>{task(0, QStringLiteral("X"), false, TaskPriority::High, QDate(2025, 1, 1))};
    QTest::newRow("text beginning with an at sign")
        << QStringLiteral("- [ ] @home clean @p(low)")
        << QList<ParsedTask>{task(0, QStringLiteral("@home clean"), false, TaskPriority::Low)};
    QTest::newRow("other-script digits match but make no date")
        << QStringLiteral("- [ ] Pay @due(\u0662\u0660\u0662\u0665-\u0660\u0661-\u0660\u0662)")
        << QList<ParsedTask>{task(0, QStringLiteral("Pay"))};
    QTest::newRow("tabs and space separators are trimmed")
        << QStringLiteral("\t\u00a0- [ ] Tabbed\u2003") << QList<ParsedTask>{task(0, QStringLiteral("Tabbed"))};
    QTest::newRow("mark inside the text stays")
        << QStringLiteral("- [ ] Write - [ ] docs") << QList<ParsedTask>{task(0, QStringLiteral("Write - [ ] docs"))};
    QTest::newRow("not task lines") << QStringLiteral(
        "* [ ] Star\n-[ ] a\n- [] b\n- [ ]c\n- [x]d\n- [ ]   \t \n- [y] e\n# - [ ] f")
                                    << QList<ParsedTask>{};
    QTest::newRow("combining mark joins the blank") << QStringLiteral("- [ ] \u0301Accent") << QList<ParsedTask>{};
    QTest::newRow("other scripts after the blank") << QStringLiteral("- [ ] \u8cb7\u3044\u7269")
                                                   << QList<ParsedTask>{task(0, QStringLiteral("\u8cb7\u3044\u7269"))};
    // Markers in code spans are the code's text, as the editor shows them.
    QTest::newRow("due date in code is text")
        << QStringLiteral("- [ ] Check `@due(2026-12-20)` format")
        << QList<ParsedTask>{task(0, QStringLiteral("Check `@due(2026-12-20)` format"))};
    QTest::newRow("markers after code are read")
        << QStringLiteral("- [ ] Run `make` @p(high) @due(2026-01-02)")
        << QList<ParsedTask>{task(0, QStringLiteral("Run `make`"), false, TaskPriority::High, QDate(2026, 1, 2))};
    QTest::newRow("the first markers outside code count")
        << QStringLiteral("- [ ] `@due(2026-01-01) @p(low)` B @due(2026-02-02) @p(medium)")
        << QList<ParsedTask>{
               task(0, QStringLiteral("`@due(2026-01-01) @p(low)` B"), false, TaskPriority::Medium, QDate(2026, 2, 2))};
    QTest::newRow("a copy of the priority marker in code stays")
        << QStringLiteral("- [ ] A @p(high) `@p(high)` B @p(high)")
        << QList<ParsedTask>{task(0, QStringLiteral("A  `@p(high)` B"), false, TaskPriority::High)};
    QTest::newRow("a span of two backticks")
        << QStringLiteral("- [ ] ``a ` @p(low)`` b") << QList<ParsedTask>{task(0, QStringLiteral("``a ` @p(low)`` b"))};
    QTest::newRow("an unclosed backtick opens no code")
        << QStringLiteral("- [ ] A ` @p(low)")
        << QList<ParsedTask>{task(0, QStringLiteral("A `"), false, TaskPriority::Low)};
    QTest::newRow("a line of markers in code has a title")
        << QStringLiteral("- [ ] `@p(high)`") << QList<ParsedTask>{task(0, QStringLiteral("`@p(high)`"))};
    QTest::newRow("tasks below the transcripts marker")
        << QStringLiteral("- [ ] Above\n\n<!-- TRANSCRIPTIONS -->\n\n- [x] Below")
        << QList<ParsedTask>{task(0, QStringLiteral("Above")), task(4, QStringLiteral("Below"), true)};
}

void TestTaskLineFormat::parse()
{
    QFETCH(QString, content);
    QFETCH(QList<ParsedTask>, expected);
    QCOMPARE(::parse(content), expected);
    for (const ParsedTask &t : expected)
        QCOMPARE(t.id(), kIdPrefix + QString::number(t.lineIndex()));
}

void TestTaskLineFormat::parseNoteUsesUpperCaseNoteId()
{
    Note note(QStringLiteral("List"), QStringLiteral("# List\n\n- [ ] One\ntext\n- [x] Two @p(low)"), std::nullopt);
    const QString prefix = note.id().toString(QUuid::WithoutBraces).toUpper() + u'-';
    const QList<ParsedTask> tasks = ParsedTask::parse(&note);
    QCOMPARE(tasks.size(), 2);
    QCOMPARE(tasks.at(0).id(), prefix + u'2');
    QCOMPARE(tasks.at(1).id(), prefix + u'4');
    QCOMPARE(tasks.at(1).priority(), TaskPriority::Low);
}

// A task keeps what it was read from: rewriting the note later does not
// change a task already read.
void TestTaskLineFormat::taskOutlivesContentChange()
{
    Note note(QStringLiteral("List"), QStringLiteral("- [ ] Buy @p(low) milk @due(2025-01-02)"), std::nullopt);
    const QList<ParsedTask> tasks = ParsedTask::parse(&note);
    note.setContent(QStringLiteral("- [x] Something else"));
    QCOMPARE(tasks.size(), 1);
    QCOMPARE(tasks.first().title(), QStringLiteral("Buy  milk"));
    QCOMPARE(tasks.first().priority(), TaskPriority::Low);
}

// The note's checklist counts take every checklist line; the task reader
// drops lines whose text is empty without the markers. Both are wanted.
void TestTaskLineFormat::checklistCountIncludesLinesWithoutTitle()
{
    Note note(QStringLiteral("Mixed"), QStringLiteral("- [ ] @p(high) @due(2025-01-02)\n- [x] Done"), std::nullopt);
    QCOMPARE(note.checklistItemCount(), 2);
    QCOMPARE(ParsedTask::parse(&note).size(), 1);
}

void TestTaskLineFormat::markerScanMatchesPattern_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << QStringLiteral("Buy milk @p(low) @due(2025-01-02)");
    QTest::newRow("none") << QStringLiteral("nothing here @ all");
    QTest::newRow("nested openings") << QStringLiteral("@due(@due(2025-01-01)) @p(@p(medium))");
    QTest::newRow("unclosed") << QStringLiteral("@p(high @due(2025-01-01");
    QTest::newRow("longer word") << QStringLiteral("@p(highest) @p(none)");
    QTest::newRow("capitals") << QStringLiteral("@p(Low) @due(2025-01-01)");
    QTest::newRow("too many digits") << QStringLiteral("@due(2025-01-012) @due(12025-01-01)");
    QTest::newRow("arabic digits") << QStringLiteral("@due(\u0662\u0660\u0662\u0665-\u0660\u0661-\u0660\u0662)");
    QTest::newRow("digits beyond the basic plane") << QStringLiteral("@due(\U0001D7D0025-01-02)");
    QTest::newRow("second one well formed") << QStringLiteral("@due(2025-01) @due(2025-01-03) @p(x) @p(none)");
}

void TestTaskLineFormat::markerScanMatchesPattern()
{
    QFETCH(QString, text);
    const QRegularExpression dueDate(QStringLiteral(R"(@due\((\d{4}-\d{2}-\d{2})\))"),
                                     QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpression priority(QStringLiteral(R"(@p\((high|medium|low|none)\))"),
                                      QRegularExpression::UseUnicodePropertiesOption);

    const QRegularExpressionMatch dueMatch = dueDate.match(text);
    const auto due = TaskLine::findDueDateMarker(text);
    QCOMPARE(bool(due), dueMatch.hasMatch());
    if (due) {
        QCOMPARE(due->range.start, dueMatch.capturedStart());
        QCOMPARE(due->range.length, dueMatch.capturedLength());
        QCOMPARE(due->dateText.toString(), dueMatch.captured(1));
    }

    const QRegularExpressionMatch priorityMatch = priority.match(text);
    const auto marker = TaskLine::findPriorityMarker(text);
    QCOMPARE(bool(marker), priorityMatch.hasMatch());
    if (marker) {
        QCOMPARE(marker->range.start, priorityMatch.capturedStart());
        QCOMPARE(marker->range.length, priorityMatch.capturedLength());
        QCOMPARE(rawValue(marker->priority), priorityMatch.captured(1));
    }
}

void TestTaskLineFormat::readDateMatchesCLocale_data()
{
    QTest::addColumn<QString>("text");
    for (const char *text : {"2025-01-02", "2025-02-30", "2024-02-29", "2023-02-29", "0000-01-01", "0001-01-01",
                             "2025-13-01", "2025-00-10", "2025-12-31", "2025-12-32", "9999-12-31"})
        QTest::newRow(text) << QString::fromLatin1(text);
    QTest::newRow("arabic digits") << QStringLiteral("\u0662\u0660\u0662\u0665-\u0660\u0661-\u0660\u0662");
    QTest::newRow("fullwidth digits") << QStringLiteral("\uff12\uff10\uff12\uff15-01-02");
}

void TestTaskLineFormat::readDateMatchesCLocale()
{
    QFETCH(QString, text);
    const QDate expected = QLocale::c().toDate(text, QStringLiteral("yyyy-MM-dd"), QCalendar());
    const std::optional<QDate> read = TaskLine::readDate(text);
    QCOMPARE(read.value_or(QDate()), expected);
    QCOMPARE(bool(read), expected.isValid());
}

void TestTaskLineFormat::datesIgnoreUserLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("thai") << QStringLiteral("th_TH");
    QTest::newRow("arabic") << QStringLiteral("ar_EG");
    QTest::newRow("persian") << QStringLiteral("fa_IR");
    QTest::newRow("spanish") << QStringLiteral("es_ES");
}

// Whatever the user's locale, markers hold ASCII Gregorian dates.
void TestTaskLineFormat::datesIgnoreUserLocale()
{
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(::parse(QStringLiteral("- [ ] Pay @due(2025-01-02)")),
             QList<ParsedTask>{task(0, QStringLiteral("Pay"), false, TaskPriority::None, QDate(2025, 1, 2))});

    auto note = oldNote(QStringLiteral("- [ ] Pay"));
    ParsedTask::setDueDate(Date::fromDateTime(QDate(2025, 1, 2).startOfDay()), task(0, QStringLiteral("Pay")),
                           note.get(), nullptr);
    QCOMPARE(note->content(), QStringLiteral("- [ ] Pay @due(2025-01-02)"));
}

void TestTaskLineFormat::writers_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("expected");

    QTest::newRow("priority replaces the old marker")
        << QStringLiteral("- [ ] Buy milk @p(low) @due(2025-01-02)") << 0 << QStringLiteral("priority:high")
        << QStringLiteral("- [ ] Buy milk  @due(2025-01-02) @p(high)");
    QTest::newRow("priority none removes the marker")
        << QStringLiteral("- [ ] A @p(low) B") << 0 << QStringLiteral("priority:none") << QStringLiteral("- [ ] A  B");
    QTest::newRow("priority none only trims")
        << QStringLiteral("  - [ ] Plain \t") << 0 << QStringLiteral("priority:none") << QStringLiteral("- [ ] Plain");
    QTest::newRow("priority cuts only the first marker")
        << QStringLiteral("- [ ] A @p(high) @p(low)") << 0 << QStringLiteral("priority:medium")
        << QStringLiteral("- [ ] A  @p(low) @p(medium)");
    QTest::newRow("complete keeps indentation") << QStringLiteral("    - [ ] Indented") << 0
                                                << QStringLiteral("complete") << QStringLiteral("    - [x] Indented");
    QTest::newRow("complete a done line")
        << QStringLiteral("- [X] Done") << 0 << QStringLiteral("complete") << QStringLiteral("- [X] Done");
    QTest::newRow("complete replaces every mark")
        << QStringLiteral("- [ ] a - [ ] b") << 0 << QStringLiteral("complete") << QStringLiteral("- [x] a - [x] b");
    QTest::newRow("reopen both cases") << QStringLiteral("- [X] Done and - [x] also") << 0 << QStringLiteral("reopen")
                                       << QStringLiteral("- [ ] Done and - [ ] also");
    QTest::newRow("due date replaces an invalid one")
        << QStringLiteral("- [ ] Call @due(2025-02-30)") << 0 << QStringLiteral("due:2025-03-01")
        << QStringLiteral("- [ ] Call @due(2025-03-01)");
    QTest::newRow("absent due date removes the marker")
        << QStringLiteral("- [ ] Call @due(2025-01-02) @p(high)") << 0 << QStringLiteral("due:")
        << QStringLiteral("- [ ] Call  @p(high)");
    QTest::newRow("due date on an indented line drops the indentation")
        << QStringLiteral("\t- [ ] Sub") << 0 << QStringLiteral("due:2025-12-31")
        << QStringLiteral("- [ ] Sub @due(2025-12-31)");
    QTest::newRow("only the addressed line changes")
        << QStringLiteral("# T\n- [ ] a @p(low)\n- [ ] b @p(low)\n") << 2 << QStringLiteral("priority:high")
        << QStringLiteral("# T\n- [ ] a @p(low)\n- [ ] b @p(high)\n");
    QTest::newRow("priority leaves a marker in code")
        << QStringLiteral("- [ ] Check `@p(low)` format") << 0 << QStringLiteral("priority:high")
        << QStringLiteral("- [ ] Check `@p(low)` format @p(high)");
    QTest::newRow("priority none leaves a marker in code")
        << QStringLiteral("- [ ] Use `@p(high)` @p(low)") << 0 << QStringLiteral("priority:none")
        << QStringLiteral("- [ ] Use `@p(high)`");
    QTest::newRow("due date leaves a marker in code")
        << QStringLiteral("- [ ] Check `@due(2026-12-20)` format") << 0 << QStringLiteral("due:2026-01-05")
        << QStringLiteral("- [ ] Check `@due(2026-12-20)` format @due(2026-01-05)");
    QTest::newRow("complete leaves a box in code")
        << QStringLiteral("- [ ] Explain `- [ ] ` and - [ ] this") << 0 << QStringLiteral("complete")
        << QStringLiteral("- [x] Explain `- [ ] ` and - [x] this");
    QTest::newRow("reopen leaves boxes in code")
        << QStringLiteral("- [x] Explain `- [x] ` and `- [X] `") << 0 << QStringLiteral("reopen")
        << QStringLiteral("- [ ] Explain `- [x] ` and `- [X] `");
    QTest::newRow("last line of a content ending in a line feed")
        << QStringLiteral("- [ ] a\n") << 1 << QStringLiteral("priority:low") << QStringLiteral("- [ ] a\n @p(low)");
}

void TestTaskLineFormat::writers()
{
    QFETCH(QString, content);
    QFETCH(int, line);
    QFETCH(QString, writer);
    QFETCH(QString, expected);

    auto note = oldNote(content);
    QSignalSpy stamped(note.get(), &Note::updatedAtChanged);
    const Date before = Date::now();
    applyWriter(writer, task(line, QStringLiteral("ignored")), note.get(), nullptr);
    QCOMPARE(note->content(), expected);
    QCOMPARE(stamped.size(), 1);
    QVERIFY(note->updatedAt() >= before);
}

void TestTaskLineFormat::lastWrittenMarkerEndsLine()
{
    auto note = oldNote(QStringLiteral("- [ ] Report"));
    const ParsedTask report = task(0, QStringLiteral("Report"));
    const Date due = Date::fromDateTime(QDate(2025, 5, 6).startOfDay());
    ParsedTask::setDueDate(due, report, note.get(), nullptr);
    ParsedTask::setPriority(TaskPriority::High, report, note.get(), nullptr);
    QCOMPARE(note->content(), QStringLiteral("- [ ] Report @due(2025-05-06) @p(high)"));
    ParsedTask::setDueDate(due, report, note.get(), nullptr);
    QCOMPARE(note->content(), QStringLiteral("- [ ] Report  @p(high) @due(2025-05-06)"));
}

void TestTaskLineFormat::dueDateWriterUsesLocalDay()
{
    const TimeZoneOverride zone("America/Los_Angeles");
    auto note = oldNote(QStringLiteral("- [ ] Late"));
    // 23:59 local is already the next day in UTC.
    const QDateTime lateEvening(QDate(2025, 3, 1), QTime(23, 59));
    QCOMPARE_NE(lateEvening.toUTC().date(), lateEvening.date());
    ParsedTask::setDueDate(Date::fromDateTime(lateEvening), task(0, QStringLiteral("Late")), note.get(), nullptr);
    QCOMPARE(note->content(), QStringLiteral("- [ ] Late @due(2025-03-01)"));
}

void TestTaskLineFormat::outOfRangeIndexChangesNothing_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<int>("line");
    for (const char *writer : {"complete", "reopen", "priority:high", "priority:none", "due:2025-01-02", "due:"}) {
        QTest::addRow("%s past the end", writer) << QString::fromLatin1(writer) << 2;
        QTest::addRow("%s negative", writer) << QString::fromLatin1(writer) << -1;
    }
}

void TestTaskLineFormat::outOfRangeIndexChangesNothing()
{
    QFETCH(QString, writer);
    QFETCH(int, line);

    TestStore store;
    QVERIFY(store.context());
    const QString content = QStringLiteral("- [ ] a\n- [x] b");
    auto note = oldNote(content);
    Note *stored = note.release();
    store.context()->insert(stored);
    QVERIFY(store.context()->save());

    QSignalSpy contentWrites(stored, &Note::contentChanged);
    QSignalSpy stamps(stored, &Note::updatedAtChanged);
    QSignalSpy saves(store.context(), &ModelContext::didSave);
    applyWriter(writer, task(line, QStringLiteral("gone")), stored, store.context());
    QCOMPARE(stored->content(), content);
    QCOMPARE(stored->updatedAt(), Date(0));
    QCOMPARE(contentWrites.size(), 0);
    QCOMPARE(stamps.size(), 0);
    QCOMPARE(saves.size(), 0);
    QVERIFY(!store.context()->hasChanges());
}

void TestTaskLineFormat::writersSaveThroughContext_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("expected");
    QTest::newRow("complete") << QStringLiteral("complete") << QStringLiteral("# Trip\n- [x] Pack @p(low)");
    QTest::newRow("reopen an open line") << QStringLiteral("reopen") << QStringLiteral("# Trip\n- [ ] Pack @p(low)");
    QTest::newRow("priority") << QStringLiteral("priority:high") << QStringLiteral("# Trip\n- [ ] Pack @p(high)");
    QTest::newRow("due date") << QStringLiteral("due:2025-07-01")
                              << QStringLiteral("# Trip\n- [ ] Pack @p(low) @due(2025-07-01)");
}

void TestTaskLineFormat::writersSaveThroughContext()
{
    QFETCH(QString, writer);
    QFETCH(QString, expected);

    TestStore store;
    QVERIFY(store.context());
    Note *note = oldNote(QStringLiteral("# Trip\n- [ ] Pack @p(low)")).release();
    store.context()->insert(note);
    QVERIFY(store.context()->save());
    const QUuid id = note->id();

    QSignalSpy saves(store.context(), &ModelContext::didSave);
    const QList<ParsedTask> tasks = ParsedTask::parse(note);
    QCOMPARE(tasks.size(), 1);
    const Date before = Date::now();
    applyWriter(writer, tasks.first(), note, store.context());
    QCOMPARE(saves.size(), 1);
    QVERIFY(!store.context()->hasChanges());

    QVERIFY(store.reopen());
    const QList<Note *> notes = store.context()->fetch<Note>({[&](const Note *n) { return n->id() == id; }, {}});
    QCOMPARE(notes.size(), 1);
    QCOMPARE(notes.first()->content(), expected);
    QVERIFY(notes.first()->updatedAt() >= before);
}

void TestTaskLineFormat::failedSaveKeepsChange()
{
    TestStore store;
    QVERIFY(store.context());
    store.close();
    StoreError error;
    auto readOnly = ModelContainer::create(QuilletSchema::schema(), ModelConfiguration{store.path(), false}, &error);
    QVERIFY(readOnly);
    ModelContext *context = readOnly->mainContext();
    context->setAutosaveEnabled(false);
    Note *note = oldNote(QStringLiteral("- [ ] Call")).release();
    context->insert(note);

    ParsedTask::setCompleted(true, task(0, QStringLiteral("Call")), note, context);
    QCOMPARE(note->content(), QStringLiteral("- [x] Call"));
    QVERIFY(note->updatedAt() > Date(0));
    QVERIFY(context->hasChanges());
}

void TestTaskLineFormat::priorityRawValues_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<int>("expected"); // -1: no priority
    QTest::newRow("high") << QStringLiteral("high") << int(TaskPriority::High);
    QTest::newRow("medium") << QStringLiteral("medium") << int(TaskPriority::Medium);
    QTest::newRow("low") << QStringLiteral("low") << int(TaskPriority::Low);
    QTest::newRow("none") << QStringLiteral("none") << int(TaskPriority::None);
    QTest::newRow("capitals") << QStringLiteral("HIGH") << -1;
    QTest::newRow("surrounding space") << QStringLiteral(" high") << -1;
    QTest::newRow("empty") << QString() << -1;
}

void TestTaskLineFormat::priorityRawValues()
{
    QFETCH(QString, raw);
    QFETCH(int, expected);
    const std::optional<TaskPriority> priority = taskPriorityFromRawValue(raw);
    QCOMPARE(priority ? int(*priority) : -1, expected);
    if (priority)
        QCOMPARE(rawValue(*priority), raw);
}

void TestTaskLineFormat::priorityOrder()
{
    QList<TaskPriority> priorities{TaskPriority::None, TaskPriority::Low, TaskPriority::High, TaskPriority::Medium};
    std::sort(priorities.begin(), priorities.end());
    QCOMPARE(priorities, QList<TaskPriority>(allTaskPriorities.begin(), allTaskPriorities.end()));
    const QSet<TaskPriority> distinct(allTaskPriorities.begin(), allTaskPriorities.end());
    QCOMPARE(distinct.size(), 4);
}

void TestTaskLineFormat::urgency_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<int>("daysAhead"); // below -999: no date
    QTest::addColumn<DateUrgency>("expected");

    for (const QByteArray &zone : {QByteArray("UTC"), QByteArray("America/Sao_Paulo"), QByteArray("Asia/Kolkata")}) {
        const char *z = zone.constData();
        QTest::addRow("%s no date", z) << zone << -1000 << DateUrgency::NoDate;
        QTest::addRow("%s last year", z) << zone << -400 << DateUrgency::Overdue;
        QTest::addRow("%s yesterday", z) << zone << -1 << DateUrgency::Overdue;
        QTest::addRow("%s today", z) << zone << 0 << DateUrgency::Today;
        QTest::addRow("%s tomorrow", z) << zone << 1 << DateUrgency::Tomorrow;
        QTest::addRow("%s in two days", z) << zone << 2 << DateUrgency::ThisWeek;
        QTest::addRow("%s in seven days", z) << zone << 7 << DateUrgency::ThisWeek;
        QTest::addRow("%s in eight days", z) << zone << 8 << DateUrgency::Later;
        QTest::addRow("%s next year", z) << zone << 365 << DateUrgency::Later;
    }
}

// The due date at the start of its day, read from a marker, and the day
// itself rate alike; "today" is 2018-10-30 so that the window crosses the
// night in early November 2018 when São Paulo's clocks skipped midnight.
void TestTaskLineFormat::urgency()
{
    QFETCH(QByteArray, zone);
    QFETCH(int, daysAhead);
    QFETCH(DateUrgency, expected);

    const TimeZoneOverride override(zone);
    const QDate today(2018, 10, 30);
    const DateUrgencyRater rater(today);
    std::optional<QDate> day;
    if (daysAhead > -1000)
        day = today.addDays(daysAhead);
    QString line = QStringLiteral("- [ ] Due");
    if (day)
        line += QStringLiteral(" @due(%1)").arg(day->toString(Qt::ISODate));
    const QList<ParsedTask> tasks = ::parse(line);
    QCOMPARE(tasks.size(), 1);

    QCOMPARE(rater.urgency(tasks.first().dueDate()), expected);
    QCOMPARE(rater.urgencyOfDay(tasks.first().dueDay()), expected);
}

void TestTaskLineFormat::urgencyWithinDay()
{
    const DateUrgencyRater rater(QDate(2025, 6, 15));
    const Date startOfToday = Date::fromDateTime(QDate(2025, 6, 15).startOfDay());
    QCOMPARE(rater.startOfToday(), startOfToday);
    QCOMPARE(rater.urgency(startOfToday.addingTimeInterval(-1)), DateUrgency::Overdue);
    QCOMPARE(rater.urgency(startOfToday), DateUrgency::Today);
    QCOMPARE(rater.urgency(Date::fromDateTime(QDateTime(QDate(2025, 6, 15), QTime(23, 59, 59)))), DateUrgency::Today);
    QCOMPARE(rater.urgency(Date::fromDateTime(QDateTime(QDate(2025, 6, 16), QTime(12, 0)))), DateUrgency::Tomorrow);
    QCOMPARE(rater.urgency(Date::fromDateTime(QDateTime(QDate(2025, 6, 22), QTime(23, 59)))), DateUrgency::ThisWeek);
    QCOMPARE(rater.urgency(Date::fromDateTime(QDate(2025, 6, 23).startOfDay())), DateUrgency::Later);
}

void TestTaskLineFormat::urgencyAgainstCurrentDay()
{
    QCOMPARE(dateUrgency(std::nullopt), DateUrgency::NoDate);
    QCOMPARE(dateUrgency(Date::now().addingTimeInterval(-40 * 86400.0)), DateUrgency::Overdue);
    QCOMPARE(dateUrgency(Date::now().addingTimeInterval(40 * 86400.0)), DateUrgency::Later);
    QCOMPARE(DateUrgencyRater().today(), QDate::currentDate());
}

void TestTaskLineFormat::dueDateIsStartOfLocalDay()
{
    // São Paulo skipped from 00:00 to 01:00 on 2018-11-04: that day began at 01:00.
    const TimeZoneOverride zone("America/Sao_Paulo");
    const QList<ParsedTask> tasks = ::parse(QStringLiteral("- [ ] Vote @due(2018-11-04)"));
    QCOMPARE(tasks.size(), 1);
    const QDateTime start = tasks.first().dueDate()->toDateTime();
    QCOMPARE(start.date(), QDate(2018, 11, 4));
    QCOMPARE(start.time(), QTime(1, 0));
    QCOMPARE(DateUrgencyRater(QDate(2018, 11, 3)).urgency(tasks.first().dueDate()), DateUrgency::Tomorrow);
}

QTEST_GUILESS_MAIN(TestTaskLineFormat)
#include "tst_task_line_format.moc"
