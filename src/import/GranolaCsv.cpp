#include "GranolaCsv.h"

#include "GranolaDates.h"
#include "GranolaLog.h"
#include "StrictUtf8.h"
#include "editor/NoteBodyFormat.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kUntitledTitle = QStringLiteral("Untitled");

// Splits text into rows. Runs of ordinary characters are copied in one piece.
class RowSplitter
{
public:
    explicit RowSplitter(QStringView text) : m_text(text) {}

    QList<QStringList> split()
    {
        const qsizetype size = m_text.size();
        const QChar *data = m_text.data();
        qsizetype runStart = 0;
        for (qsizetype i = 0; i < size; ++i) {
            const char16_t c = data[i].unicode();
            if (c != u'"' && ((m_inQuotes) || (c != u',' && c != u'\n' && c != u'\r')))
                continue;
            flushRun(runStart, i);
            runStart = i + 1;
            if (c == u'"') {
                if (m_inQuotes && i + 1 < size && data[i + 1] == u'"') {
                    m_field.append(u'"');
                    ++i;
                    runStart = i + 1;
                } else {
                    m_inQuotes = !m_inQuotes;
                }
            } else if (c == u',') {
                endField();
            } else {
                if (c == u'\r' && i + 1 < size && data[i + 1] == u'\n') {
                    ++i;
                    runStart = i + 1;
                }
                endRow();
            }
        }
        flushRun(runStart, size);
        endRow();
        return std::move(m_rows);
    }

private:
    void flushRun(qsizetype begin, qsizetype end)
    {
        if (end > begin)
            m_field.append(m_text.mid(begin, end - begin));
    }
    void endField()
    {
        m_row.append(NoteBodyFormat::trimSpacesAndTabs(m_field).toString());
        m_field.clear();
    }
    void endRow()
    {
        if (m_field.isEmpty() && m_row.isEmpty())
            return;
        endField();
        m_rows.append(std::move(m_row));
        m_row = {};
    }

    QStringView m_text;
    QString m_field;
    QStringList m_row;
    QList<QStringList> m_rows;
    bool m_inQuotes = false;
};

// The first cell equal to exactName, else the first containing a fallback.
qsizetype findColumn(const QStringList &header, const QString &exactName, const QStringList &fallbacks)
{
    const qsizetype exact = header.indexOf(exactName);
    if (exact >= 0)
        return exact;
    for (qsizetype i = 0; i < header.size(); ++i) {
        for (const QString &part : fallbacks) {
            if (header.at(i).contains(part))
                return i;
        }
    }
    return -1;
}

QString cell(const QStringList &row, qsizetype column)
{
    return column >= 0 && column < row.size() ? row.at(column) : QString();
}

} // namespace

QList<QStringList> GranolaCsv::parseRows(QStringView text)
{
    return RowSplitter(text).split();
}

GranolaCsv::Result GranolaCsv::parse(QByteArrayView bytes)
{
    const std::optional<QString> text = StrictUtf8::decode(bytes);
    if (!text)
        return {{}, qtTrId("granola.import.csv.notUtf8")};
    return {notesFromRows(parseRows(*text)), {}};
}

GranolaCsv::Result GranolaCsv::readFile(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists() && info.size() > kMaxFileBytes) {
        qCWarning(lcGranola) << "CSV file refused, size" << info.size() << "bytes";
        return {{}, qtTrId("granola.import.csv.tooLarge")};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcGranola) << "CSV file unreadable:" << file.errorString();
        return {{}, qtTrId("granola.import.csv.unreadable").arg(file.errorString())};
    }
    // The size is checked again on the open file, which may have grown.
    if (file.size() > kMaxFileBytes)
        return {{}, qtTrId("granola.import.csv.tooLarge")};
    return parse(file.readAll());
}

QList<GranolaCsvNote> GranolaCsv::notesFromRows(const QList<QStringList> &rows)
{
    QList<GranolaCsvNote> notes;
    if (rows.size() < 2)
        return notes;
    QStringList header;
    for (const QString &name : rows.constFirst())
        header.append(NoteBodyFormat::trimSpacesAndTabs(name.toLower()).toString());
    const qsizetype title = findColumn(header, QStringLiteral("title"), {QStringLiteral("title")});
    const qsizetype summary =
        findColumn(header, QStringLiteral("summary"), {QStringLiteral("summary"), QStringLiteral("note")});
    const qsizetype transcript = findColumn(header, QStringLiteral("transcript"), {QStringLiteral("transcript")});
    const qsizetype date =
        findColumn(header, QStringLiteral("date"), {QStringLiteral("date"), QStringLiteral("created")});
    notes.reserve(rows.size() - 1);
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QStringList &row = rows.at(i);
        GranolaCsvNote note;
        note.title = title >= 0 && title < row.size() ? row.at(title) : kUntitledTitle;
        note.summary = cell(row, summary);
        note.transcript = cell(row, transcript);
        note.date = parseDate(cell(row, date));
        if (note.title.isEmpty()) {
            if (note.summary.isEmpty())
                continue;
            note.title = kUntitledTitle;
        }
        notes.append(std::move(note));
    }
    return notes;
}

std::optional<Date> GranolaCsv::parseDate(const QString &text)
{
    if (std::optional<Date> date = GranolaDates::readInternetDateTime(text))
        return date;
    return GranolaDates::readLocalDateTime(text);
}
