#pragma once

#include <QString>
#include <optional>

class ChatWorkspace;
class Note;

// The texts that go with every assistant request, built afresh from the
// models each time: the open note with its files, its transcripts, the other
// notes of its folder and, in the Tasks view, every task. Changes nothing.
class ChatContextBuilder
{
public:
    static constexpr qsizetype kFolderBudget = 24000;
    static constexpr qsizetype kFolderNoteCut = 4000;

    struct FolderSection
    {
        QString text;
        QString folderName;
    };

    explicit ChatContextBuilder(const ChatWorkspace &workspace) : m_workspace(workspace) {}

    // The active note's body followed by its attachments section.
    QString noteText() const;
    QString attachmentsSection() const;
    // Stored transcripts oldest first, then the text saved in the note, then
    // the recording in progress (also for another note, or without one); cut
    // with a Spanish note past maxCharacters when given.
    QString transcriptsSection(std::optional<qsizetype> maxCharacters = std::nullopt) const;
    // The live turns of the recording in progress, one "[speaker]: text" line each.
    QString liveTranscriptPart() const;
    // Empty unless forced, or the panel works on a folder.
    FolderSection folderSection(bool force) const;
    // Every note's tasks with their markers; empty outside a wish for it.
    QString tasksOverview() const;

private:
    const ChatWorkspace &m_workspace;
};
