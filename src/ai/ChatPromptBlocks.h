#pragma once

#include <QString>

// The fixed parts of the assistant's system prompt: English, whatever the
// user's language (the prompt itself tells the model which language to
// answer in). Each is built once.
namespace ChatPromptBlocks {

const QString &securityPolicy();
const QString &roleLine();
const QString &languageRule(); // when the user's language is not known
const QString &transcriptsHeading();
const QString &transcriptsClosing();
const QString &workspaceHeading();
const QString &tasksOverviewParagraph();
const QString &folderNotesParagraph(); // follows the folder's name
const QString &rules();
const QString &googleCalendarConnected();
const QString &googleCalendarDisabled();
const QString &googleNotConnected();
const QString &format();
const QString &folderMode();

} // namespace ChatPromptBlocks
