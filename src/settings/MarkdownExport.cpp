/*
 * Exports the stored notes as Markdown files without holding up the main thread. start copies the
 * notes into plain items, since model objects stay on the main thread, and hands them to writeAll
 * on a worker. writeAll names all the files first, then writes them one by one and collects the
 * failures, which come back through a future watcher and leave with finished.
 */
#include "MarkdownExport.h"

#include "model/Note.h"
#include "platform/WholeFile.h"
#include "platform/locale/DateTimeFormat.h"
#include "platform/store/ModelContext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFutureWatcher>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

MarkdownExport::MarkdownExport(ModelContext *context, QObject *parent) : QObject(parent), m_context(context) {}

QString MarkdownExport::document(const Item &item)
{
    // The numeric date with the year in full and the short time: "3/5/2025, 2:30 PM".
    const auto stamp = [](const Date &date) { return DateTimeFormat::withSkeleton(date, QStringLiteral("yMdjm")); };
    return QStringLiteral("# ") + item.title + QStringLiteral("\n\n*")
        + qtTrId("settings.export.created").arg(stamp(item.createdAt)) + QStringLiteral("*\n*")
        + qtTrId("settings.export.modified").arg(stamp(item.updatedAt)) + QStringLiteral("*\n\n---\n\n") + item.content;
}

QString MarkdownExport::baseName(const QString &title)
{
    QString name = title;
    name.replace(u'/', u'-');
    name.replace(QChar(0), u'-');
    return name;
}

QStringList MarkdownExport::fileNames(const QStringList &titles)
{
    QStringList names;
    QSet<QString> taken;
    for (const QString &title : titles) {
        const QString base = baseName(title);
        QString name = base + QStringLiteral(".md");
        // Numbered names count as taken too: the titles "A", "A" and "A (2)" give "A.md", "A
        // (2).md" and "A (2) (2).md".
        for (int n = 2; taken.contains(name); ++n)
            name = QStringLiteral("%1 (%2).md").arg(base).arg(n);
        taken.insert(name);
        names.append(name);
    }
    return names;
}

QStringList MarkdownExport::writeAll(const QList<Item> &items, const QString &folder)
{
    QStringList titles;
    for (const Item &item : items)
        titles.append(item.title);
    const QStringList names = fileNames(titles);
    QStringList failures;
    for (qsizetype i = 0; i < items.size(); ++i) {
        QString reason;
        // A failure is noted and the loop goes on. names and items share their index, as fileNames
        // gives one name per title in order.
        if (!WholeFile::save(QDir(folder).filePath(names[i]), document(items[i]).toUtf8(), &reason))
            failures.append(names[i] + QStringLiteral(": ") + reason);
    }
    return failures;
}

void MarkdownExport::start(const QString &folder)
{
    if (m_running)
        return;
    QList<Item> items;
    for (Note *note : m_context->fetch<Note>())
        items.append({note->title(), note->content(), note->createdAt(), note->updatedAt()});
    if (items.isEmpty()) {
        // Queued, so that finished arrives after start has returned, as it does when there are
        // notes to write.
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT finished({}); }, Qt::QueuedConnection);
        return;
    }
    m_running = true;
    auto *watcher = new QFutureWatcher<QStringList>(this);
    connect(watcher, &QFutureWatcher<QStringList>::finished, this, [this, watcher] {
        watcher->deleteLater();
        // Cleared before the signal, so that a slot connected to finished can start another export
        // straight away.
        m_running = false;
        Q_EMIT finished(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(&MarkdownExport::writeAll, std::move(items), folder));
}
