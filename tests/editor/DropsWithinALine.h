#pragma once

#include "EditorTestSupport.h"

#include <QChar>
#include <QString>
#include <QTest>
#include <QTextDocument>

// Words moved within the note to a place in a line that the move reads again (the line they came from, the
// line their move joins): the rows of a table with the columns body, from (the selection begins where this text
// does), to (and ends where this one does; "text$": at the end of text's line), at (dropped before this text)
// and moved (the body then).
inline void addDropsWithinALine()
{
    QTest::newRow("a word before a later word of its line") << "alpha beta gamma delta"
                                                            << "beta"
                                                            << " gamma"
                                                            << "delta"
                                                            << "alpha  gamma betadelta";
    QTest::newRow("a word before an earlier word of its line") << "alpha beta gamma delta"
                                                               << "gamma"
                                                               << " delta"
                                                               << "beta"
                                                               << "alpha gammabeta  delta";
    QTest::newRow("a bold word before a later word of its line") << "**fresh** *words* tail"
                                                                 << "fresh"
                                                                 << " words"
                                                                 << "tail"
                                                                 << " *words* **fresh**tail";
    QTest::newRow("words from the line below before a word of the line above") << "first line words\nsecond line here"
                                                                               << "line here"
                                                                               << "here$"
                                                                               << "words"
                                                                               << "first line line herewords\nsecond ";
    QTest::newRow("a word from the line above after a word of the line below") << "first line words\nsecond line here"
                                                                               << "first"
                                                                               << " line words"
                                                                               << "here"
                                                                               << " line words\nsecond line firsthere";
    QTest::newRow("within a task's title") << "- [ ] call **Ana** about the van today @p(high) @due(2026-01-05)"
                                           << "today"
                                           << " " + QString(QChar::ObjectReplacementCharacter) << "about"
                                           << "- [ ] call **Ana** todayabout the van @p(high) @due(2026-01-05)";
    // The removal makes the line dropped in a task (the rest of the line below joins the task line) or takes
    // the task away from it (its rest joins a quote, its markers then text): the drop keeps its place all the same.
    QTest::newRow("words across a task's end, before a word of the line below")
        << "- [ ] call Ana today @p(high) @due(2026-01-05)\nplain words tail"
        << "today"
        << " words"
        << "tail"
        << "- [ ] call Ana  words today @p(high) @due(2026-01-05)\nplaintail";
    QTest::newRow("words from a quote into a task, before a word of the task")
        << "> quoted words here\n- [ ] call Ana today @p(high) @due(2026-01-05)"
        << "here"
        << " Ana"
        << "today"
        << "> quoted words  Ana here\n- [ ] calltoday @p(high) @due(2026-01-05)";
}

// Words dropped onto themselves: inside the selection dragged or at its edge (as at the note's end below the text
// when the selection runs to there). The rows of a table with the columns body, from (the selection begins where
// this text does), to (and ends where this one does, as dropPlace reads it), at (dropped there) and typed (the body
// once "Z" is typed after the drop: the drop moved nothing and the key landed after the words, as after a drop).
inline void addDropsOntoThemselves()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("at");
    QTest::addColumn<QString>("typed");
    const QString twoLines = QStringLiteral("keep these words\nsecond line");
    QTest::newRow("at the selection's end, the note's end") << twoLines << "these"
                                                            << "line$"
                                                            << "line$"
                                                            << "keep these words\nsecond lineZ";
    QTest::newRow("inside the selection") << twoLines << "these"
                                          << "line$"
                                          << "second"
                                          << "keep these words\nsecond lineZ";
    QTest::newRow("at the selection's start") << twoLines << "these"
                                              << "line$"
                                              << "these"
                                              << "keep these words\nsecond lineZ";
    QTest::newRow("inside a selection within a line") << twoLines << "these"
                                                      << " words"
                                                      << "ese"
                                                      << "keep theseZ words\nsecond line";
    const QString tasks = QStringLiteral("- [ ] call Rosa @due(2026-01-15)\n- [ ] pay @p(high) @due(2026-03-12)");
    const QString typedAfterPay =
        QStringLiteral("- [ ] call Rosa @due(2026-01-15)\n- [ ] payZ @p(high) @due(2026-03-12)");
    QTest::newRow("across a task's pills into the next task, before its date, at the selection's end")
        << tasks << "Rosa"
        << "<"
        << "<" << typedAfterPay;
    QTest::newRow("across a task's pills into the next task, before its date, in a word it took")
        << tasks << "Rosa"
        << "<"
        << "ay" << typedAfterPay;
}

// A place of the rows above: before the text (EditorTestSupport::positionOf), or "<": before the note's last
// character.
inline int dropPlace(const QTextDocument *document, const QString &text)
{
    return text == u"<" ? document->characterCount() - 2 : EditorTestSupport::positionOf(document, text);
}
