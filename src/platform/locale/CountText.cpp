#include "CountText.h"

namespace CountText {

QString progress(qint64 done, qint64 total, const QLocale &locale)
{
    return locale.toString(done) + u'/' + locale.toString(total);
}

} // namespace CountText
