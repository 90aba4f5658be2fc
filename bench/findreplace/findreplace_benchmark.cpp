// Find and replace on a 1 MB note: counting a three-letter query against
// QString::count(query, Qt::CaseInsensitive) on the same text, and Replace
// All of 10,000 matches and its undo. Prints milliseconds (best of five for
// the counts).

#include "editor/FindReplaceController.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdio>

namespace {

// Smallest target the controller can work on: one document with no widget behind it. The
// interface's getters are const yet hand out a mutable document, hence the casts; the instance in
// main is not const, so editing through those pointers is defined. Each findSelection call returns
// a new cursor at position 0 with nothing selected.
class Target : public QObject, public FindReplaceTarget
{
public:
    QTextDocument *findDocument() const override { return const_cast<QTextDocument *>(&document); }
    QTextCursor findSelection() const override { return QTextCursor(const_cast<QTextDocument *>(&document)); }
    void showFoundMatch(const QTextCursor &) override {}
    bool isFindEditable() const override { return true; }

    QTextDocument document;
};

// Appends whole lines until the text holds at least 1,048,576 UTF-16 units. The line is 66 units
// long, so 15,888 lines give 1,048,608. "few" occurs once per line, which makes 15,888 the count
// to expect from both searches.
QString megabyte()
{
    QString text;
    const QString line = QStringLiteral("Plain words in a line of the note, with Ana and a few more words.\n");
    while (text.size() < 1024 * 1024)
        text += line;
    return text;
}

// Keeps the fastest of five runs, the one least disturbed by other load. The work must be
// repeatable: Replace All is timed separately because a second run would find no "xyz" left.
template<typename F> double bestMs(F &&work)
{
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = qMin(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString text = megabyte();
    const QString query = QStringLiteral("few");
    qsizetype ours = 0;
    qsizetype reference = 0;
    const double oursMs =
        bestMs([&] { ours = FindReplaceController::matches(text, query, Qt::CaseInsensitive).size(); });
    // "few" cannot overlap itself, so counting overlapping matches, as QString::count does, gives
    // no extra hits and the two printed counts are comparable.
    const double referenceMs = bestMs([&] { reference = text.count(query, Qt::CaseInsensitive); });
    std::printf("count of %lld matches: %.2f ms (QString::count %lld: %.2f ms, ratio %.2f)\n",
                static_cast<long long>(ours), oursMs, static_cast<long long>(reference), referenceMs,
                oursMs / referenceMs);

    Target target;
    QString lines;
    for (int i = 0; i < 10000; ++i)
        lines += QStringLiteral("item %1 xyz and more\n").arg(i);
    target.document.setPlainText(lines);
    FindReplaceController controller;
    controller.setActiveEditor(&target);
    controller.setQuery(QStringLiteral("xyz"));
    // One character longer than the query, so each replacement shifts the text after it.
    controller.setReplacement(QStringLiteral("abcd"));
    QElapsedTimer timer;
    timer.start();
    controller.replaceAll();
    const double replaceMs = timer.nsecsElapsed() / 1e6;
    timer.restart();
    // Reverts one undo step, so this time covers the whole replacement only as long as replaceAll
    // leaves its edits as a single step.
    target.document.undo();
    const double undoMs = timer.nsecsElapsed() / 1e6;
    std::printf("replace all of 10000 matches: %.1f ms, undo: %.1f ms (%s)\n", replaceMs, undoMs,
                qPrintable(controller.statusText()));
    return 0;
}
