#pragma once

#include "app/AppUpdater.h"
#include "app/widgets/UpdateNotice.h"
#include "platform/Preferences.h"
#include "platform/ServiceSettings.h"
#include "shell/widgets/HoverTooltip.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <functional>

// The texts a window shows, as a user reads them.

// What Qt shows for a label's or a tool tip's text in the given format.
inline QString shown(const QString &text, Qt::TextFormat format)
{
    if (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(text)))
        return text;
    QTextDocument document;
    if (format == Qt::MarkdownText)
        document.setMarkdown(text);
    else
        document.setHtml(text);
    return document.toPlainText();
}

// A button's text as shown: "&&" is an ampersand, a lone "&" marks the shortcut and is not shown.
inline QString shownOnButton(const QString &text)
{
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&' && i + 1 < text.size())
            ++i;
        result += text.at(i);
    }
    return result;
}

// Every text a window shows of the widget and its children: labels, buttons, text views and tool tips.
inline QStringList shownTexts(const QWidget *root)
{
    QList<const QWidget *> widgets{root};
    for (const QWidget *child : root->findChildren<QWidget *>())
        widgets.append(child);
    QStringList texts;
    for (const QWidget *widget : std::as_const(widgets)) {
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            texts << shown(label->text(), label->textFormat());
        else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            texts << shownOnButton(button->text());
        else if (const auto *edit = qobject_cast<const QTextEdit *>(widget))
            texts << edit->toPlainText();
        if (!widget->toolTip().isEmpty())
            texts << shown(widget->toolTip(), Qt::AutoText);
        if (const HoverTooltip *tip = HoverTooltip::of(widget))
            texts << tip->text();
    }
    return texts;
}

// The texts of the message box that open() shows modally; the box is then closed (by its destructive
// button where it has one).
inline QStringList shownInModalBox(const std::function<void()> &open)
{
    QStringList texts;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll.stop();
        texts = shownTexts(box);
        for (QAbstractButton *button : box->buttons()) {
            if (box->buttonRole(button) == QMessageBox::DestructiveRole) {
                button->click();
                return;
            }
        }
        box->reject();
    });
    poll.start();
    open();
    return texts;
}

// The texts of the update notice that the result brings up in a window, as walk reads them.
inline QStringList shownInUpdateNotice(const UpdateCheckResult &result,
                                       const std::function<QStringList(const QWidget *)> &walk)
{
    QTemporaryDir home;
    Preferences preferences(home.filePath(QStringLiteral("Quillet.conf")));
    ServiceSettings settings(preferences);
    AppUpdater updater(settings, QStringLiteral("1.0.0"));
    QWidget window;
    UpdateNotice notice(&updater, &window, [&window](QWidget *strip) { strip->setParent(&window); });
    notice.show(result);
    return notice.currentNotice() ? walk(notice.currentNotice()) : QStringList();
}
