#include "Preferences.h"

#include "AppPaths.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSettings>

namespace {

const QString kOrganisationAndApplication = QStringLiteral("Quillet");

std::optional<bool> boolFromText(const QString &text)
{
    const QString t = text.trimmed().toLower();
    if (t == u"true" || t == u"yes" || t == u"1")
        return true;
    if (t == u"false" || t == u"no" || t == u"0")
        return false;
    return std::nullopt;
}

} // namespace

Preferences::Preferences()
{
    open();
}

Preferences::Preferences(const QString &iniPath) : m_explicitPath(iniPath)
{
    open();
}

Preferences::~Preferences() = default;

Preferences &Preferences::shared()
{
    static Preferences instance;
    return instance;
}

void Preferences::open()
{
    QString path = m_explicitPath;
    if (path.isEmpty())
        path = AppPaths::preferencesPath();
    if (path.isEmpty()) {
        m_settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                 kOrganisationAndApplication, kOrganisationAndApplication);
    } else {
        AppPaths::ensurePrivateFolder(QFileInfo(path).absolutePath());
        m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    }
}

void Preferences::reopen()
{
    QMutexLocker lock(&m_mutex);
    m_settings->sync();
    open();
}

QString Preferences::fileName() const
{
    QMutexLocker lock(&m_mutex);
    return m_settings->fileName();
}

bool Preferences::contains(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_settings->contains(key);
}

QVariant Preferences::value(const QString &key, const QVariant &defaultValue) const
{
    QMutexLocker lock(&m_mutex);
    return m_settings->value(key, defaultValue);
}

void Preferences::setValue(const QString &key, const QVariant &value)
{
    QMutexLocker lock(&m_mutex);
    m_settings->setValue(key, value);
    flush();
}

void Preferences::remove(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    m_settings->remove(key);
    flush();
}

void Preferences::flush()
{
    m_settings->sync();
    // Later rewrites keep the permissions of the file they replace.
    QFile::setPermissions(m_settings->fileName(), QFile::ReadOwner | QFile::WriteOwner);
}

bool Preferences::boolValue(const QString &key, bool defaultValue) const
{
    const QVariant v = value(key);
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return v.toLongLong() != 0;
    case QMetaType::QString: return boolFromText(v.toString()).value_or(defaultValue);
    default: return defaultValue;
    }
}

QString Preferences::stringValue(const QString &key, const QString &defaultValue) const
{
    const QVariant v = value(key);
    return v.isValid() ? v.toString() : defaultValue;
}

QStringList Preferences::stringListValue(const QString &key) const
{
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::QString)
        return {v.toString()};
    return v.toStringList();
}

std::optional<qint64> Preferences::intValue(const QString &key) const
{
    bool ok = false;
    const qint64 n = value(key).toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<double> Preferences::doubleValue(const QString &key) const
{
    bool ok = false;
    const double d = value(key).toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

QByteArray Preferences::byteArrayValue(const QString &key) const
{
    return value(key).toByteArray();
}

std::optional<Date> Preferences::dateValue(const QString &key) const
{
    const QVariant v = value(key);
    if (v.typeId() != QMetaType::QDateTime || !v.toDateTime().isValid())
        return std::nullopt;
    return Date::fromDateTime(v.toDateTime());
}

void Preferences::setDateValue(const QString &key, const Date &date)
{
    setValue(key, QDateTime::fromMSecsSinceEpoch(qRound64(date.timeIntervalSince1970() * 1000.0), Qt::UTC));
}
