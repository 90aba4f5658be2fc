#pragma once

#include "shell/widgets/NoticeStrip.h"

#include <QPointer>
#include <QString>

// What a note screen tells when its slow work ends: minutes that failed, an
// e-mail draft that did not open (or whose fate is unknown, or that opened as
// a mail link without part of the note), an export that could not be
// written and an attached file that no application opened. Each comes while
// the user may be typing, so it is a NoticeStrip on the screen, which takes no
// key; a new one of a kind replaces the one of that kind on show. Main thread
// only.
class NoteNotices
{
public:
    explicit NoteNotices(NoticeStrip::Place place);

    void showSummaryFailure(const QString &message);
    void showEmailFailure(const QString &title, const QString &message);
    // The draft opened as a mail link: its body cut to the link's limit, its files left out.
    void showEmailPartial(bool bodyCut, bool withoutFiles);
    void showExportFailure(const QString &fileName, const QString &reason);
    // noApplication: none is set up for the file's type; else the one named did not start.
    void showFileNotOpened(const QString &fileName, bool noApplication);

    // The notices while they show.
    NoticeStrip *summary() const { return m_summary; }
    NoticeStrip *email() const { return m_email; }
    NoticeStrip *exportFailure() const { return m_export; }
    NoticeStrip *fileNotOpened() const { return m_file; }

private:
    void replace(QPointer<NoticeStrip> &shown, const QString &title, const QString &text, const QString &objectName);

    NoticeStrip::Place m_place;
    QPointer<NoticeStrip> m_summary;
    QPointer<NoticeStrip> m_email;
    QPointer<NoticeStrip> m_export;
    QPointer<NoticeStrip> m_file;
};
