#pragma once

#include <QDateTime>
#include <QString>

class ChatWorkspace;

// The instruction of a spoken conversation with the assistant: the security
// policy, who it is and how it speaks, the moment in the user's time zone,
// the user's self-description, the active note with its files, tasks,
// folder and transcripts, the workspace, the tasks overview in the Tasks
// view, and the rules of its tools. A snapshot taken when the conversation starts.
namespace VoicePrompt {

inline constexpr qsizetype kTranscriptsCut = 500000;

QString build(const ChatWorkspace &workspace, const QDateTime &now);
QString timeLine(const QDateTime &now);
const QString &toolRules();

} // namespace VoicePrompt
