#include "StartupWarmUp.h"

#include "platform/locale/DateTimeFormat.h"
#include "platform/locale/RelativeDateTimeFormatter.h"
#include "platform/store/Date.h"
#include "platform/style/Fonts.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetrics>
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

// The sizes and weights of the main window's text when it first shows (one
// left out here is loaded when first measured).
constexpr std::pair<int, Fonts::Weight> kWindowFonts[] = {
    {10, Fonts::Weight::Regular},  {11, Fonts::Weight::Regular},  {12, Fonts::Weight::Regular},
    {13, Fonts::Weight::Regular},  {14, Fonts::Weight::Regular},  {10, Fonts::Weight::Medium},
    {12, Fonts::Weight::Medium},   {13, Fonts::Weight::Medium},   {14, Fonts::Weight::Medium},
    {11, Fonts::Weight::Semibold}, {15, Fonts::Weight::Semibold}, {13, Fonts::Weight::Bold},
    {22, Fonts::Weight::Bold},     {28, Fonts::Weight::Bold},
};

} // namespace

void StartupWarmUp::loadWindowFonts()
{
    const QString sample = QStringLiteral("Notes 0123456789");
    for (const auto &[size, weight] : kWindowFonts)
        (void)QFontMetrics(Fonts::system(size, weight)).horizontalAdvance(sample);
}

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
