#include "FetchDescriptor.h"

int StoreCompare::compareText(const QString &a, const QString &b)
{
    static thread_local QCollator collator = [] {
        // The C locale would compare code points and ignore numeric mode.
        const QLocale locale =
            QLocale().language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : QLocale();
        QCollator c(locale);
        c.setCaseSensitivity(Qt::CaseInsensitive);
        c.setNumericMode(true);
        return c;
    }();
    return collator.compare(a, b);
}
