#pragma once

#include "platform/store/Date.h"

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

class QSettings;

// The user's preferences (user defaults): one INI file, <root>/Quillet.conf
// when $QUILLET_HOME is set, else the standard per-user location of the
// organisation and application "Quillet". Keys are used exactly as given.
//
// The INI format keeps byte arrays and dates with their type but turns numbers
// and Booleans into text, so readers use the typed accessors below. Every
// write is flushed to the file at once; the file is readable by the user
// only. Safe to use from any thread.
class Preferences
{
public:
    // The file of the current environment (see above).
    Preferences();
    // A preferences file at an explicit path.
    explicit Preferences(const QString &iniPath);
    ~Preferences();

    Preferences(const Preferences &) = delete;
    Preferences &operator=(const Preferences &) = delete;

    static Preferences &shared();

    // Opens the file of the current environment again; used after $QUILLET_HOME
    // changed (tests). An instance made with an explicit path reopens that path.
    void reopen();

    QString fileName() const;

    bool contains(const QString &key) const;
    QVariant value(const QString &key, const QVariant &defaultValue = {}) const;
    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);

    // A Boolean stored as false or as the text "false" (also "0", "no") reads
    // false, true or "true" ("1", "yes") reads true; a missing key or any other
    // value gives defaultValue.
    bool boolValue(const QString &key, bool defaultValue) const;
    QString stringValue(const QString &key, const QString &defaultValue = {}) const;
    // A list of one text is stored by the INI format as that text; it reads
    // back as a list again.
    QStringList stringListValue(const QString &key) const;
    std::optional<qint64> intValue(const QString &key) const;
    std::optional<double> doubleValue(const QString &key) const;
    QByteArray byteArrayValue(const QString &key) const;
    // Dates are kept as date-time values, to the millisecond.
    std::optional<Date> dateValue(const QString &key) const;
    void setDateValue(const QString &key, const Date &date);

private:
    void open();
    void flush();

    QString m_explicitPath;
    mutable QMutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
};
