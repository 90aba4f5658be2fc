#include "StartupWarmUp.h"

#include "platform/locale/DateTimeFormat.h"
#include "platform/locale/RelativeDateTimeFormatter.h"
#include "platform/store/Date.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Fontconfig reads its configuration and font caches once per process, on
// the first text measured.
void loadFontList()
{
    (void)QFontDatabase::families();
}

// A reader that recognises nothing asks every image plugin in turn, which
// loads them all (the style's first raster icon would otherwise do it).
void loadImagePlugins()
{
    QByteArray nothing(16, '\0');
    QBuffer buffer(&nothing);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    (void)reader.format();
}

// The locale's date names and patterns, and the time zone, are read into
// the library's shared caches on first use.
void loadCalendarData()
{
    const Date now = Date::now();
    (void)DateTimeFormat::withStyles(now, DateTimeFormat::Style::Full, DateTimeFormat::Style::None);
    (void)DateTimeFormat::withSkeleton(now, QStringLiteral("EEE"));
    (void)RelativeDateTimeFormatter().localizedString(now.addingTimeInterval(-3600), now);
}

} // namespace

StartupWarmUp::StartupWarmUp()
    : m_done(QtConcurrent::run([] {
          loadFontList();
          loadImagePlugins();
          loadCalendarData();
      }))
{
}

StartupWarmUp::~StartupWarmUp()
{
    m_done.waitForFinished();
}
