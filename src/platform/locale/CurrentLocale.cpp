#include "CurrentLocale.h"

#include <QLocale>

namespace CurrentLocale {

bool isSpanish()
{
    return QLocale::languageToCode(QLocale().language()).startsWith(u"es");
}

} // namespace CurrentLocale
