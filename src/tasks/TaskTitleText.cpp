#include "TaskTitleText.h"

#include "editor/InlineMarkup.h"

namespace TaskTitleText {

QString shown(const QString &title)
{
    return InlineMarkup::plainText(InlineMarkup::parse(title));
}

} // namespace TaskTitleText
