#pragma once

#include <QChar>
#include <QString>
#include <QTest>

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
