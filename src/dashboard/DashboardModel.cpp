/*
 * Keeps the dashboard's figures in step with the notes of a live query. Change signals mark the
 * figures stale and queue one recompute on the event loop, while figures() runs the same refresh
 * at once for a reader who needs them now. compute walks the notes once and gets each note's
 * counts and open tasks through textOf, which caches them in m_texts until the content changes or
 * the note goes. The most urgent tasks are copied into the result, so the figures do not point
 * into that cache.
 */
#include "DashboardModel.h"

#include "model/Note.h"
#include "platform/store/LiveQueryModel.h"
#include "platform/store/ModelContext.h"
#include "shell/NoteFigures.h"
#include "tasks/TaskTitleText.h"

#include <QCollator>
#include <algorithm>
#include <optional>
#include <vector>

namespace {

// The due day first (no day after every day), then the priority: one
// integer that orders as the first two keys of the urgency order.
constexpr quint64 kNoDueDay = 0xFFFFFFFFu;
constexpr qsizetype kRecentNotes = 5;
// How many notes ahead of the one worked on are fetched into the cache.
constexpr qsizetype kReadAhead = 16;

// The priority takes the low two bits, so it must lie between 0 and 3, and smaller keys come
// first. Day 2460000 at priority 1 gives 9840001, still ahead of the next day at priority 0 with
// 9840004.
quint64 urgencyKey(const ParsedTask &task)
{
    const std::optional<QDate> day = task.dueDay();
    return ((day ? quint64(day->toJulianDay()) : kNoDueDay) << 2) | quint64(task.priority());
}

Date toDate(const QDateTime &dateTime)
{
    return Date::fromDateTime(dateTime);
}

// The most urgent open tasks, stable: the title decides between tasks due
// the same day at the same priority, the note and line order after that.
// Titles are made only for the tasks that tie on the first two keys.
QList<DashboardTask> mostUrgent(const std::vector<const DashboardTask *> &open, qsizetype count)
{
    // Each key carries its index into open, so sorting moves small pairs instead of whole tasks.
    std::vector<std::pair<quint64, qsizetype>> keys;
    keys.reserve(open.size());
    for (size_t i = 0; i < open.size(); ++i)
        keys.emplace_back(urgencyKey(open[i]->task), qsizetype(i));
    // Sized up front and never resized: a comparison holds references to two titles at once, and
    // making the second must not move the first.
    std::vector<std::optional<QString>> titles(open.size());
    const auto title = [&](qsizetype i) -> const QString & {
        if (!titles[i])
            titles[i] = TaskTitleText::shown(open[i]->task.title());
        return *titles[i];
    };
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const auto before = [&](const std::pair<quint64, qsizetype> &a, const std::pair<quint64, qsizetype> &b) {
        if (a.first != b.first)
            return a.first < b.first;
        const int order = collator.compare(title(a.second), title(b.second));
        if (order != 0)
            return order < 0;
        // Equal keys: the newest-changed note first, then top to bottom within a note.
        const Date changedA = open[a.second]->note->updatedAt();
        const Date changedB = open[b.second]->note->updatedAt();
        if (changedA != changedB)
            return changedA > changedB;
        // partial_sort is not stable, so the index settles the last ties and keeps the order the
        // same from one run to the next.
        return a.second < b.second;
    };
    const auto end = keys.begin() + std::min<qsizetype>(count, qsizetype(keys.size()));
    std::partial_sort(keys.begin(), end, keys.end(), before);
    QList<DashboardTask> tasks;
    tasks.reserve(end - keys.begin());
    for (auto it = keys.begin(); it != end; ++it) {
        // A task that never tied gets its title made here, on the first request for it.
        tasks.append(*open[it->second]);
        tasks.last().title = title(it->second);
    }
    return tasks;
}

// The notes changed most recently, newest first; of notes changed at the
// same moment the one met first comes first.
class NewestChanges
{
public:
    explicit NewestChanges(qsizetype count) : m_count(count) {}

    void offer(Note *note, Date updated)
    {
        // Without this, a count of 0 would pass the size test below and read back() of an empty
        // vector.
        if (m_count <= 0)
            return;
        // Once the list is full, a note as old as the last one kept is turned away too, since the
        // one met first wins.
        if (qsizetype(m_newest.size()) == m_count && !(updated > m_newest.back().first))
            return;
        // The list runs from newest to oldest, so the comparison is reversed; upper_bound lands
        // behind equal dates, which keeps the earlier note in front.
        const auto at =
            std::upper_bound(m_newest.begin(), m_newest.end(), updated,
                             [](Date date, const std::pair<Date, Note *> &kept) { return date > kept.first; });
        m_newest.insert(at, {updated, note});
        if (qsizetype(m_newest.size()) > m_count)
            m_newest.pop_back();
    }

    QList<Note *> notes() const
    {
        QList<Note *> notes;
        notes.reserve(qsizetype(m_newest.size()));
        for (const auto &kept : m_newest)
            notes.append(kept.second);
        return notes;
    }

private:
    qsizetype m_count;
    std::vector<std::pair<Date, Note *>> m_newest;
};

// Notes newest change first, stable.
QList<Note *> newestFirst(std::vector<std::pair<Date, Note *>> changes)
{
    std::stable_sort(
        changes.begin(), changes.end(),
        [](const std::pair<Date, Note *> &a, const std::pair<Date, Note *> &b) { return a.first > b.first; });
    QList<Note *> notes;
    notes.reserve(qsizetype(changes.size()));
    for (const auto &change : changes)
        notes.append(change.second);
    return notes;
}

} // namespace

// Each context has one model, found among its direct children. The first call creates it with the
// context as parent, which then owns it.
DashboardModel *DashboardModel::of(ModelContext *context)
{
    auto *model = context->findChild<DashboardModel *>(QString(), Qt::FindDirectChildrenOnly);
    return model ? model : new DashboardModel(context, context);
}

DashboardModel::DashboardModel(ModelContext *context, QObject *parent)
    : QObject(parent), m_context(context), m_noteFigures(NoteFigures::of(context)),
      m_notes(new LiveQuery<Note>(context, {}, this)), m_clock([] { return QDateTime::currentDateTime(); })
{
    connect(m_notes, &QAbstractItemModel::rowsInserted, this, &DashboardModel::scheduleRecompute);
    // By the time this signal arrives the rows are gone, so a flag leaves it to the next refresh
    // to drop their cached texts.
    connect(m_notes, &QAbstractItemModel::rowsRemoved, this, [this] {
        m_pruneTexts = true;
        scheduleRecompute();
    });
    connect(m_notes, &QAbstractItemModel::modelReset, this, [this] {
        m_pruneTexts = true;
        scheduleRecompute();
    });
    connect(context, &ModelContext::recordChanged, this, &DashboardModel::noteChanged);
    // Notes whose figures were on the way count once they have all come.
    connect(m_noteFigures, &NoteFigures::loaded, this, &DashboardModel::scheduleRecompute);
    // A removed note's address may come back as another note's.
    connect(context, &ModelContext::recordRemoved, this, [this](Record *record) {
        if (&record->entity() == &Note::entityDescription())
            m_texts.remove(static_cast<Note *>(record));
    });
}

DashboardModel::~DashboardModel() = default;

void DashboardModel::setClock(Clock clock)
{
    m_clock = std::move(clock);
    scheduleRecompute();
}

void DashboardModel::noteChanged(Record *record, int property)
{
    if (&record->entity() != &Note::entityDescription())
        return;
    auto *note = static_cast<Note *>(record);
    // Only the content feeds the cached counts and tasks; changes to the other properties
    // recompute the figures from the text already known.
    if (property == Note::Content)
        m_texts.remove(note);
    if (property == Note::Content || property == Note::Title || property == Note::CreatedAt
        || property == Note::UpdatedAt || property == Note::IsPinned)
        scheduleRecompute();
}

void DashboardModel::scheduleRecompute()
{
    // Set before the early return, so that a change arriving while a call is queued still counts.
    // A burst of changes therefore costs one recompute.
    m_stale = true;
    if (m_scheduled)
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before refreshing, so that a change made by a listener of figuresChanged can
            // queue another call.
            m_scheduled = false;
            refresh();
        },
        Qt::QueuedConnection);
}

// Brings the figures up to date before returning them; a call still queued then finds nothing
// stale and emits no second signal. The reference shows new values after the next refresh.
const DashboardFigures &DashboardModel::figures()
{
    refresh();
    return m_figures;
}

// Passing time does not set m_stale, so figures for a new day need force or a scheduled recompute.
void DashboardModel::refresh(bool force)
{
    if (!m_stale && !force)
        return;
    m_stale = false;
    const QList<Record *> &records = m_notes->records();
    QList<Note *> notes;
    notes.reserve(records.size());
    for (Record *record : records)
        notes.append(static_cast<Note *>(record));
    // The cache is rebuilt from the notes still present rather than by examining its old keys,
    // whose notes may no longer exist.
    if (m_pruneTexts) {
        m_pruneTexts = false;
        QHash<const Note *, NoteTextPointer> kept;
        kept.reserve(notes.size());
        for (Note *note : std::as_const(notes)) {
            const auto it = m_texts.constFind(note);
            if (it != m_texts.cend())
                kept.insert(note, *it);
        }
        m_texts = std::move(kept);
    }
    m_figures = compute(notes, m_clock(), [this](Note *note) -> const NoteText & { return textOf(note); });
    Q_EMIT figuresChanged();
}

const DashboardModel::NoteText &DashboardModel::textOf(Note *note)
{
    // A note whose figures have not come yet counts as having no lines. This empty text is not
    // cached, so the next refresh asks again.
    static const NoteText nothingYet;
    const auto known = m_texts.constFind(note);
    if (known != m_texts.cend())
        return **known;
    NoteTextPointer text = figuresText(note);
    if (!text)
        return nothingYet;
    // The hash holds shared pointers, so growing it moves those but not the texts. compute depends
    // on this, as it keeps pointers into earlier texts while later ones are added.
    m_texts.insert(note, text);
    return *text;
}

// Returns null unless both the counts and the open lines are available, so a note is never counted
// with only half its figures.
DashboardModel::NoteTextPointer DashboardModel::figuresText(Note *note) const
{
    const std::optional<Note::ChecklistCounts> counts = m_noteFigures->checklistCounts(note);
    const std::optional<NoteDigest::OpenLines> lines = counts ? m_noteFigures->openLines(note) : std::nullopt;
    if (!lines)
        return nullptr;
    auto text = std::make_shared<NoteText>();
    text->counts = *counts;
    for (const NoteDigest::OpenLine &line : *lines) {
        const std::optional<ParsedTask> task = ParsedTask::parseLine(line.text, line.index, note->id());
        if (task && !task->isCompleted())
            text->openTasks.append({*task, note, {}});
    }
    return text;
}

// Builds the same kind of text as figuresText, but by parsing the whole content, so it does not
// depend on NoteFigures having loaded the note.
DashboardModel::NoteTextPointer DashboardModel::readText(Note *note)
{
    auto text = std::make_shared<NoteText>();
    QList<ParsedTask> tasks;
    ParsedTask::parseAppending(note->content(), note->id(), tasks, text->counts);
    for (const ParsedTask &task : std::as_const(tasks)) {
        if (!task.isCompleted())
            text->openTasks.append({task, note, {}});
    }
    return text;
}

// Every boundary comes from the one reading in now. The references textOf returns must stay valid
// until the end, because open points at the tasks inside them.
DashboardFigures DashboardModel::compute(const QList<Note *> &notes, const QDateTime &now,
                                         const std::function<const NoteText &(Note *)> &textOf)
{
    DashboardFigures figures;
    figures.now = now;
    figures.noteCount = int(notes.size());

    const QDate today = now.date();
    const Date weekAgo = toDate(now.addDays(-7));
    // Eight midnights bound seven days: index 0 starts the day six days ago, 6 starts today and 7
    // is tomorrow's midnight.
    std::array<Date, 8> dayStarts;
    for (int i = 0; i < 8; ++i)
        dayStarts[i] = toDate(today.addDays(i - 6).startOfDay());
    for (int i = 0; i < 7; ++i)
        figures.lastSevenDays[i].day = today.addDays(i - 6);

    const QDate tomorrow = today.addDays(1);
    std::vector<const DashboardTask *> open;
    NewestChanges newest(kRecentNotes);
    std::vector<std::pair<Date, Note *>> changedThisWeek;
    const qsizetype noteCount = notes.size();
    for (qsizetype i = 0; i < noteCount; ++i) {
        // The notes lie all over the heap: fetching the records a little
        // ahead overlaps the waits for memory that dominate this pass.
        if (i + kReadAhead < noteCount)
            __builtin_prefetch(notes.at(i + kReadAhead));
        Note *note = notes.at(i);
        const Date created = note->createdAt();
        if (created >= weekAgo)
            ++figures.notesThisWeek;
        if (created >= dayStarts[0] && created < dayStarts[7]) {
            // upper_bound finds the first midnight after the creation time, and the day is the one
            // before it: a note made today at noon gives 7 - 1 = 6. The range test above keeps the
            // index within 0 to 6.
            const auto day = std::upper_bound(dayStarts.cbegin(), dayStarts.cend(), created) - dayStarts.cbegin() - 1;
            ++figures.lastSevenDays[day].count;
        }
        const Date updated = note->updatedAt();
        newest.offer(note, updated);
        if (updated >= weekAgo)
            changedThisWeek.emplace_back(updated, note);

        const NoteText &text = textOf(note);
        figures.totalTasks += text.counts.total;
        figures.completedTasks += text.counts.completed;
        for (const DashboardTask &task : text.openTasks) {
            open.push_back(&task);
            // Tasks without a due day, or due after tomorrow, count only towards openTasks.
            const std::optional<QDate> due = task.task.dueDay();
            if (!due)
                continue;
            if (*due < today)
                ++figures.overdueTasks;
            else if (*due == today)
                ++figures.dueTodayTasks;
            else if (*due == tomorrow)
                ++figures.dueTomorrowTasks;
        }
    }
    figures.recentNotes = newest.notes();
    figures.recentlyUpdated = newestFirst(std::move(changedThisWeek));
    figures.openTasks = int(open.size());
    // Two of three lines give 66.67, stored as 66; the test avoids dividing by zero when no note
    // has a checklist.
    if (figures.totalTasks > 0)
        figures.completionPercentage = int(double(figures.completedTasks) / figures.totalTasks * 100.0);
    figures.urgentTasks = mostUrgent(open, DashboardFigures::kMostUrgent);
    return figures;
}
