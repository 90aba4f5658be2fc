/*
 * Parses a title's inline markup and keeps its plain text.
 */
#include "TaskTitleText.h"

#include "TaskLine.h"
#include "editor/InlineMarkup.h"

namespace TaskTitleText {

QString shown(const QString &title)
{
    return InlineMarkup::plainText(InlineMarkup::parse(title));
}

QString shownOfRecord(const QString &recordTitle)
{
    const TaskLine::Markers markers = TaskLine::readMarkers(recordTitle);
    // With markers alone, cutting them off would leave no words to show.
    if (!TaskLine::hasTitle(recordTitle, markers))
        return shown(recordTitle);
    return shown(TaskLine::title(recordTitle, markers));
}

} // namespace TaskTitleText
