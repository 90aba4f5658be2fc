#pragma once

#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>

// Types keys as a user would: each goes to whatever holds the keyboard at
// that moment (the window when nothing does), so a box or a button that took
// the keyboard would get the keys instead of the text. "\n" is Return.
inline void typeWhereTheKeyboardIs(QWidget *window, const QString &keys)
{
    for (const QChar key : keys) {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        if (key == u'\n')
            QTest::keyClick(target, Qt::Key_Return);
        else
            QTest::keyClick(target, key.toLatin1());
    }
}
