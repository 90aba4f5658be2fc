#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class GeminiService;
class ModelContext;
class Note;

// Gives a note whose title was left blank a title of its own. A note without
// text is called "Untitled" at once; otherwise the note shows "Generating
// title…" while the AI gateway is asked for a title, and gets the answer,
// or, when the request fails, its first line. Either way the note is saved.
//
// Answers go to the note that asked, whichever note is shown by then. They
// are dropped when that note was deleted meanwhile, when the user typed a
// title while waiting, and when a newer request for the note is running. A note still waiting when
// the generator goes away or the application quits is given its first-line
// title and saved, so the placeholder never stays behind as its title.
// Main thread only.
class NoteTitleGenerator : public QObject
{
    Q_OBJECT

public:
    static constexpr int FallbackLength = 50; // characters of the first line

    NoteTitleGenerator(ModelContext *context, GeminiService &gateway, QObject *parent = nullptr);
    ~NoteTitleGenerator() override;

    // Ends the editing of note's title: a blank title is replaced as above.
    void commitTitle(Note *note);

    // The first non-blank line of content without its "#" marks, cut to
    // FallbackLength characters; "Untitled" when content has no such line.
    static QString fallbackTitle(const QString &content);
    static QString untitled();        // "note.untitled"
    static QString generatingTitle(); // "note.generatingTitle"

    bool isGenerating(const Note *note) const;

Q_SIGNALS:
    // A note got its title from an answer or from its first line.
    void titleGenerated(Note *note, bool success);

private:
    struct Pending
    {
        QPointer<Note> note;
        QString content;
        quint64 id = 0;
    };

    void generateAITitle(Note *note, const QString &content, const std::optional<QString> &transcription);
    void finish(quint64 id, const std::optional<QString> &title);
    void giveFallbackTitles();
    void save();

    QPointer<ModelContext> m_context;
    GeminiService &m_gateway;
    QList<Pending> m_pending;
    quint64 m_nextId = 1;
};
