#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// One block's line as the Markdown writer writes it on its own, before the
// lines around it are looked at (WrittenLineJoiner). A row or separator of
// a table the reader built says so, with a row's cells, so that the table
// is not read again to be put in normal form.
struct WrittenLine
{
    enum class Table { None, Row, Separator };

    QString text;
    QStringView inPlace; // the text where it is the document's own, text then null
    Table table = Table::None;
    QStringList cells;
    bool code = false;             // a line of a fenced code block
    bool plain = false;            // a piece of a line too long to style, written as it stands
    bool joinsAbove = false;       // a later piece of a long line: it goes on the line above, no line break between
    bool mayHoldTabOrBreak = true; // false where the text is known to hold neither a tab nor "\n"

    WrittenLine() = default;
    WrittenLine(QString text) : text(std::move(text)) {}
    WrittenLine(QString text, Table table, QStringList cells = {})
        : text(std::move(text)), table(table), cells(std::move(cells))
    {
    }
    static WrittenLine asItStands(QStringView text)
    {
        WrittenLine line;
        line.inPlace = text;
        return line;
    }

    QStringView view() const { return text.isNull() ? inPlace : QStringView(text); }
    // Its text its own, to be kept after the text it was read from is gone.
    void own()
    {
        if (text.isNull())
            text = inPlace.toString();
        inPlace = {};
    }
};
