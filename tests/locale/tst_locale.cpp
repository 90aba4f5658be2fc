/*
 * Pins down the exact texts that the locale code produces for dates, relative times, language
 * lists, grapheme cuts, file sizes and translated keys. Most expectations are literal strings,
 * measured from one fixed moment so that the clock of the machine plays no part. The code under
 * test reads process-wide state: the default QLocale, the TZ variable, the language override and
 * the installed translations. Tests change that state freely, and cleanup puts it back to US
 * English and Madrid time before the next one runs.
 */
#include "platform/locale/ByteCountFormatter.h"
#include "platform/locale/CountText.h"
#include "platform/locale/CurrentLocale.h"
#include "platform/locale/DateTimeFormat.h"
#include "platform/locale/Graphemes.h"
#include "platform/locale/LanguageName.h"
#include "platform/locale/PreferredLanguages.h"
#include "platform/locale/RelativeDateTimeFormatter.h"
#include "platform/locale/Translations.h"

#include <QFile>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QTimeZone>

using Style = DateTimeFormat::Style;
// QTest stores the values of a data column by metatype, which the Style columns in styles_data
// need. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(DateTimeFormat::Style)

namespace {

// 2025-03-07 14:05:09 in Madrid (13:05:09 UTC).
Date sampleDate()
{
    // The zone is named instead of being left to local time, so this stays the same instant when a
    // test changes TZ.
    return Date::fromDateTime(QDateTime(QDate(2025, 3, 7), QTime(14, 5, 9), QTimeZone("Europe/Madrid")));
}

// Sets an environment variable for the life of the object, restoring it after.
class ScopedEnv
{
public:
    // A null value removes the variable, while an empty but non-null one sets it to an empty
    // string. The old state is read in the initialisers, before the body changes it.
    ScopedEnv(const char *name, const QByteArray &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnv()
    {
        // qgetenv alone cannot tell an unset variable from an empty one, so the flag decides
        // between restoring and removing.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name ending in _data adds, and
// calls cleanup after every such run.
class TestLocale : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the first test. Madrid is an hour ahead of UTC on the sample day, so local
    // texts show 14:05.
    void initTestCase()
    {
        qputenv("TZ", "Europe/Madrid");
        QVERIFY(Translations::install(QLocale(QLocale::English, QLocale::UnitedStates)));
    }
    // Also runs after a failed check, which leaves its test early, so tests need not undo their
    // own changes to this state.
    void cleanup()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        qputenv("TZ", "Europe/Madrid");
        PreferredLanguages::setOverride(std::nullopt);
        // Comes with its own effect on the default locale, as
        // theDefaultLocaleSpeaksTheTextsLanguage shows, and US English gives the same default as
        // the line above.
        Translations::install(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // Date and time formats

    void progressCountsFollowTheLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<qint64>("done");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("text");
        // Both numbers are grouped by the locale: 1165 becomes 1,165 in English, and 12000 becomes
        // 12.000 in German. Numbers below a thousand stay bare.
        QTest::newRow("en, grouped") << "en_US" << qint64(2) << qint64(1165) << "2/1,165";
        QTest::newRow("en, small") << "en_US" << qint64(0) << qint64(3) << "0/3";
        QTest::newRow("de, grouped") << "de_DE" << qint64(1500) << qint64(12000) << "1.500/12.000";
    }
    void progressCountsFollowTheLocale()
    {
        QFETCH(QString, locale);
        QFETCH(qint64, done);
        QFETCH(qint64, total);
        QFETCH(QString, text);
        QCOMPARE(CountText::progress(done, total, QLocale(locale)), text);
    }

    // A skeleton names the fields wanted, and the locale settles their order, punctuation and
    // words: dMMM gives "Mar 7" in English and "7 mar" in Spanish. The letter j asks for the hour
    // in the cycle the locale prefers, which is why jm gives 14:05 in Spanish.
    void skeletonsFollowTheLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("skeleton");
        QTest::addColumn<QString>("expected");
        QTest::newRow("en day month") << "en_US"
                                      << "dMMM"
                                      << "Mar 7";
        QTest::newRow("es day month") << "es_ES"
                                      << "dMMM"
                                      << "7 mar";
        QTest::newRow("es day month time") << "es_ES"
                                           << "dMMMjm"
                                           << "7 mar, 14:05";
        QTest::newRow("de day month time") << "de_DE"
                                           << "dMMMjm"
                                           << "7. März, 14:05";
        QTest::newRow("es 24-hour cycle") << "es_ES"
                                          << "jm"
                                          << "14:05";
        QTest::newRow("year") << "en_US"
                              << "y"
                              << "2025";
    }
    void skeletonsFollowTheLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, skeleton);
        QFETCH(QString, expected);
        QCOMPARE(DateTimeFormat::withSkeleton(sampleDate(), skeleton, QLocale(locale)), expected);
    }

    void skeletonDefaultsToTheCurrentLocale()
    {
        // The call below passes no locale, so the Spanish text can only come from this default.
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        QCOMPARE(DateTimeFormat::withSkeleton(sampleDate(), QStringLiteral("dMMM")), QStringLiteral("7 mar"));
    }

    void englishTwelveHourClock()
    {
        // CLDR puts a narrow no-break space before the day period.
        const QString text = DateTimeFormat::withSkeleton(sampleDate(), QStringLiteral("jm"), QLocale("en_US"));
        // Only the two ends are compared, which leaves the kind of space between them open. 14:05
        // has to turn into 2:05 with PM.
        QVERIFY2(text.startsWith(u"2:05") && text.endsWith(u"PM"), qPrintable(text));
    }

    // Style::None leaves out its half of the text, so a row can ask for a date alone or a time
    // alone.
    void styles_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<Style>("dateStyle");
        QTest::addColumn<Style>("timeStyle");
        QTest::addColumn<QString>("expected");
        QTest::newRow("en long date") << "en_US" << Style::Long << Style::None << "March 7, 2025";
        QTest::newRow("es long date") << "es_ES" << Style::Long << Style::None << "7 de marzo de 2025";
        QTest::newRow("es short time") << "es_ES" << Style::None << Style::Short << "14:05";
    }
    void styles()
    {
        QFETCH(QString, locale);
        QFETCH(Style, dateStyle);
        QFETCH(Style, timeStyle);
        QFETCH(QString, expected);
        QCOMPARE(DateTimeFormat::withStyles(sampleDate(), dateStyle, timeStyle, QLocale(locale)), expected);
    }

    void stylesUseTheCurrentTimeZone()
    {
        // Tokyo is nine hours ahead of UTC, so 13:05 UTC reads as 22:05. The zone has to be looked
        // up at the time of the call, since TZ changes while the process runs.
        qputenv("TZ", "Asia/Tokyo");
        QCOMPARE(DateTimeFormat::withStyles(sampleDate(), Style::None, Style::Short, QLocale("es_ES")),
                 QStringLiteral("22:05"));
    }

    // These locales bring their own calendars or digits. A fixed pattern is for text that programs
    // read back, so none of that may show in it.
    void fixedPatternsIgnoreTheLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("english") << "en_US";
        QTest::newRow("thai, Buddhist calendar") << "th_TH";
        QTest::newRow("arabic digits") << "ar_EG";
        QTest::newRow("persian calendar") << "fa_IR";
    }
    void fixedPatternsIgnoreTheLocale()
    {
        QFETCH(QString, locale);
        // The fixed-pattern functions take no locale here, so the default is the one way in which
        // a locale could reach them.
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(DateTimeFormat::withFixedPattern(sampleDate(), QStringLiteral("yyyy-MM-dd")),
                 QStringLiteral("2025-03-07"));
        // The weekday is checked as well, because its name must stay English under each of these
        // locales.
        QCOMPARE(DateTimeFormat::withFixedPattern(sampleDate(), QStringLiteral("EEE HH:mm:ss")),
                 QStringLiteral("Fri 14:05:09"));
        // The pattern goes down to the second and the sample has no fraction of one, so reading
        // the text back gives the same moment.
        QCOMPARE(DateTimeFormat::parseFixedPattern(QStringLiteral("2025-03-07 14:05:09"),
                                                   QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                 std::optional<Date>(sampleDate().addingTimeInterval(0)));
    }

    void localeFormatsDoUseOtherCalendars()
    {
        // The contrast the fixed patterns guard against.
        QVERIFY(DateTimeFormat::withSkeleton(sampleDate(), QStringLiteral("y"), QLocale("th_TH")).contains(u"2568"));
    }

    void fixedPatternsUseTheCurrentTimeZone()
    {
        // The same instant is one hour earlier on the clock than in Madrid.
        qputenv("TZ", "UTC");
        QCOMPARE(DateTimeFormat::withFixedPattern(sampleDate(), QStringLiteral("yyyy-MM-dd HH:mm")),
                 QStringLiteral("2025-03-07 13:05"));
        qputenv("TZ", "Pacific/Kiritimati"); // UTC+14: already the next day
        // 13:05 UTC plus 14 hours is 03:05 on the following day, so the date itself has to move.
        QCOMPARE(DateTimeFormat::withFixedPattern(sampleDate(), QStringLiteral("yyyy-MM-dd")),
                 QStringLiteral("2025-03-08"));
    }

    // A lenient reader would carry the excess over, taking month 13 for January 2026 and 40 March
    // for 9 April. These rows require an empty result instead, as they do for text left over after
    // the pattern and for empty input.
    void parseFixedPatternRefusesWhatDoesNotMatch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("month 13") << "2025-13-01";
        QTest::newRow("day 40") << "2025-03-40";
        QTest::newRow("trailing text") << "2025-03-07x";
        QTest::newRow("other order") << "07/03/2025";
        QTest::newRow("empty") << "";
    }
    void parseFixedPatternRefusesWhatDoesNotMatch()
    {
        QFETCH(QString, text);
        QVERIFY(!DateTimeFormat::parseFixedPattern(text, QStringLiteral("yyyy-MM-dd")));
    }

    void parseFixedPatternReadsLocalMidnight()
    {
        const std::optional<Date> date =
            DateTimeFormat::parseFixedPattern(QStringLiteral("2025-03-07"), QStringLiteral("yyyy-MM-dd"));
        QVERIFY(date);
        // With no time in the pattern the result is the start of the day in the current zone,
        // Madrid here, which is 23:00 UTC on the day before.
        QCOMPARE(date->toDateTime().toTimeZone(QTimeZone("Europe/Madrid")),
                 QDateTime(QDate(2025, 3, 7), QTime(0, 0), QTimeZone("Europe/Madrid")));
    }

    // Relative dates

    void relativeDates_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("named");
        QTest::addColumn<double>("offset");
        QTest::addColumn<QString>("expected");
        const double day = 86400;
        QTest::newRow("in 2 days") << "en_US" << false << 2 * day << "in 2 days";
        QTest::newRow("1 hour ago") << "en_US" << false << -3600.0 << "1 hour ago";
        QTest::newRow("90 seconds is a minute") << "en_US" << false << 90.0 << "in 1 minute";
        // The two rows for the same moment show the styles apart: Numeric keeps a number even for
        // zero, while Named uses a word where the language has one.
        QTest::newRow("same moment, numeric") << "en_US" << false << 0.0 << "in 0 seconds";
        QTest::newRow("same moment, named") << "en_US" << true << 0.0 << "now";
        QTest::newRow("tomorrow") << "en_US" << true << day << "tomorrow";
        QTest::newRow("3 weeks") << "en_US" << false << 21 * day << "in 3 weeks";
        // Sixty-two days before 7 March 2025 is 4 January, which is two months and some days back.
        QTest::newRow("two months ago") << "en_US" << false << -62 * day << "2 months ago";
        QTest::newRow("es yesterday") << "es_ES" << true << -day << "ayer";
        QTest::newRow("es in 2 days") << "es_ES" << false << 2 * day << "dentro de 2 días";
    }
    void relativeDates()
    {
        QFETCH(QString, locale);
        QFETCH(bool, named);
        QFETCH(double, offset);
        QFETCH(QString, expected);
        RelativeDateTimeFormatter formatter{QLocale(locale)};
        formatter.setDateTimeStyle(named ? RelativeDateTimeFormatter::DateTimeStyle::Named
                                         : RelativeDateTimeFormatter::DateTimeStyle::Numeric);
        // The date comes first and the moment it is seen from second; swapping them would turn
        // past into future.
        QCOMPARE(formatter.localizedString(sampleDate().addingTimeInterval(offset), sampleDate()), expected);
    }

    // The default locale speaks the language of the installed texts, in the
    // user's region: a German desktop reads English texts with English dates.
    void theDefaultLocaleSpeaksTheTextsLanguage_data()
    {
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("territory");
        QTest::addColumn<QString>("fiveSecondsAgo");
        // There are no German texts, so the language falls back to en while the territory stays
        // DE.
        QTest::newRow("German desktop") << "de_DE"
                                        << "en"
                                        << "DE"
                                        << "5 seconds ago";
        QTest::newRow("Spanish desktop") << "es_MX"
                                         << "es"
                                         << "MX"
                                         << "hace 5 segundos";
        QTest::newRow("English desktop") << "en_GB"
                                         << "en"
                                         << "GB"
                                         << "5 seconds ago";
    }
    void theDefaultLocaleSpeaksTheTextsLanguage()
    {
        QFETCH(QString, system);
        QFETCH(QString, language);
        QFETCH(QString, territory);
        QFETCH(QString, fiveSecondsAgo);
        // Installing the texts also has to set the default locale, because the checks below read
        // it through a plain QLocale().
        QVERIFY(Translations::install(QLocale(system)));
        QCOMPARE(Translations::installedLanguage(), language);
        QCOMPARE(QLocale::languageToCode(QLocale().language()), language);
        QCOMPARE(QLocale::territoryToCode(QLocale().territory()), territory);
        // The formatter is made without a locale, so this shows that the default reaches it too.
        QCOMPARE(RelativeDateTimeFormatter().localizedString(sampleDate().addingTimeInterval(-5), sampleDate()),
                 fiveSecondsAgo);
    }

    // A shown relative time is made again when its text changes: it reads
    // the same until just before the wait is over, and differently after it.
    void relativeTimesChangeWhenTheWaitIsOver_data()
    {
        QTest::addColumn<double>("offset");
        QTest::addColumn<bool>("changes");
        // Reads "9 seconds ago" until a full second has passed, so the wait is about a second;
        // from 9.7 seconds it is about 0.3.
        QTest::newRow("9 s ago") << -9.0 << true;
        QTest::newRow("9.7 s ago") << -9.7 << true;
        // Half a second later the distance reaches 60 seconds, and the unit changes from seconds
        // to minutes.
        QTest::newRow("59.5 s ago") << -59.5 << true;
        QTest::newRow("61 s ago") << -61.0 << true;
        QTest::newRow("an hour less a second ago") << -3599.0 << true;
        // Stays "2 hours ago" until three hours have passed, 3599.5 seconds later, which is just
        // within the limit of an hour.
        QTest::newRow("2 h ago") << -7200.5 << true;
        // For a coming date the distance shrinks, so the text changes when it falls below 300
        // seconds.
        QTest::newRow("in 5 min") << 300.5 << true;
        // The text would stay the same for much longer than an hour, so the wait ends at its limit
        // before anything changes.
        QTest::newRow("3 days ago: an hour at most") << -3.0 * 86400 << false;
    }
    void relativeTimesChangeWhenTheWaitIsOver()
    {
        QFETCH(double, offset);
        QFETCH(bool, changes);
        RelativeDateTimeFormatter formatter{QLocale("en_US")};
        formatter.setDateTimeStyle(RelativeDateTimeFormatter::DateTimeStyle::Named);
        const Date date = sampleDate().addingTimeInterval(offset);
        const int wait = RelativeDateTimeFormatter::msUntilChange(date, sampleDate());
        // A wait of zero would have a caller make the text again without pause.
        QVERIFY(wait > 0);
        // The upper bound is one hour in milliseconds, with 100 to spare.
        QVERIFY(wait <= 3600 * 1000 + 100);
        const QString shown = formatter.localizedString(date, sampleDate());
        // The wait is in milliseconds and addingTimeInterval takes seconds. A tenth of a second
        // before the end the text must still be the old one, so the wait may not be much too long.
        QCOMPARE(formatter.localizedString(date, sampleDate().addingTimeInterval(wait / 1000.0 - 0.1)), shown);
        if (changes)
            QVERIFY(formatter.localizedString(date, sampleDate().addingTimeInterval(wait / 1000.0)) != shown);
    }

    void relativeDatesAbbreviate()
    {
        RelativeDateTimeFormatter formatter{QLocale("en_US")};
        formatter.setUnitsStyle(RelativeDateTimeFormatter::UnitsStyle::Short);
        // Short units shorten only the unit's name; the number and the direction stay as in the
        // full form.
        QCOMPARE(formatter.localizedString(sampleDate().addingTimeInterval(-3 * 3600), sampleDate()),
                 QStringLiteral("3 hr. ago"));
    }

    // Preferred languages

    void preferredLanguagesFromTheEnvironment_data()
    {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QByteArray>("lcAll");
        QTest::addColumn<QByteArray>("lcMessages");
        QTest::addColumn<QByteArray>("lang");
        QTest::addColumn<QStringList>("expected");
        // A null array, which ScopedEnv takes as a request to remove the variable.
        const QByteArray unset;
        QTest::newRow("LANG alone") << unset << unset << unset << QByteArray("es_MX.UTF-8") << QStringList{"es-MX"};
        // LANGUAGE holds a list separated by colons and replaces the language of LANG, so es-ES is
        // not added at the end.
        QTest::newRow("LANGUAGE list first")
            << QByteArray("fr_CH:en") << unset << unset << QByteArray("es_ES.UTF-8") << QStringList{"fr-CH", "en"};
        QTest::newRow("LC_ALL over LANG")
            << unset << QByteArray("pt_BR.UTF-8") << unset << QByteArray("de_DE.UTF-8") << QStringList{"pt-BR"};
        QTest::newRow("LC_MESSAGES over LANG")
            << unset << unset << QByteArray("it_IT@euro") << QByteArray("de_DE") << QStringList{"it-IT"};
        // A C locale asks for untranslated texts, so LANGUAGE is ignored although it names French.
        QTest::newRow("C locale names none")
            << QByteArray("fr") << unset << unset << QByteArray("C.UTF-8") << QStringList{};
        QTest::newRow("POSIX names none") << unset << QByteArray("POSIX") << unset << unset << QStringList{};
    }
    void preferredLanguagesFromTheEnvironment()
    {
        QFETCH(QByteArray, language);
        QFETCH(QByteArray, lcAll);
        QFETCH(QByteArray, lcMessages);
        QFETCH(QByteArray, lang);
        QFETCH(QStringList, expected);
        // Sets or removes all four variables, so that nothing from the machine's own environment
        // decides a row. They are restored when the test leaves this scope, also after a failed
        // comparison.
        ScopedEnv a("LANGUAGE", language), b("LC_ALL", lcAll), c("LC_MESSAGES", lcMessages), d("LANG", lang);
        QCOMPARE(PreferredLanguages::list(), expected);
    }

    void preferredLanguagesOverride()
    {
        ScopedEnv lang("LANG", "de_DE.UTF-8");
        // While an override is set the environment is not consulted. Clearing it with nullopt
        // brings LANG back at the next call, so the earlier answer may not be remembered.
        PreferredLanguages::setOverride(QStringList{"ko-KR"});
        QCOMPARE(PreferredLanguages::list(), QStringList{"ko-KR"});
        PreferredLanguages::setOverride(std::nullopt);
        QCOMPARE(PreferredLanguages::list(), QStringList{"de-DE"});
    }

    // A tag is a language, an optional script and an optional region. Parts that are absent come
    // back empty, and an empty tag gives three empty parts.
    void parseLanguageTags_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("region");
        QTest::newRow("language and region") << "es-ES"
                                             << "es"
                                             << ""
                                             << "ES";
        // A region may also be three digits, so it cannot be recognised by letters alone.
        QTest::newRow("numeric region") << "es-419"
                                        << "es"
                                        << ""
                                        << "419";
        QTest::newRow("language alone") << "pt"
                                        << "pt"
                                        << ""
                                        << "";
        QTest::newRow("script and region") << "zh-Hant-TW"
                                           << "zh"
                                           << "Hant"
                                           << "TW";
        // The second part has four letters, which makes it a script even though no region follows.
        QTest::newRow("script alone") << "zh-Hans"
                                      << "zh"
                                      << "Hans"
                                      << "";
        // The form used in environment variables is accepted too: the underscore separates like a
        // hyphen, and what follows the dot is dropped.
        QTest::newRow("POSIX form") << "en_GB.UTF-8"
                                    << "en"
                                    << ""
                                    << "GB";
        QTest::newRow("empty") << ""
                               << ""
                               << ""
                               << "";
    }
    void parseLanguageTags()
    {
        QFETCH(QString, tag);
        QFETCH(QString, language);
        QFETCH(QString, script);
        QFETCH(QString, region);
        const PreferredLanguages::LanguageTag parsed = PreferredLanguages::parse(tag);
        // A null QString and an empty one compare as equal, so either may stand for a missing
        // part.
        QCOMPARE(parsed.language, language);
        QCOMPARE(parsed.script, script);
        QCOMPARE(parsed.region, region);
    }

    // Only the first entry counts, and of it only the language: es-419 is Spanish whatever its
    // region, en-ES is not, and the case of the letters does not matter. An empty list gives
    // false.
    void firstPreferredLanguageIsSpanish_data()
    {
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<bool>("expected");
        QTest::newRow("es-419") << QStringList{"es-419", "en"} << true;
        QTest::newRow("upper case") << QStringList{"ES-mx"} << true;
        QTest::newRow("spanish second") << QStringList{"en-US", "es-ES"} << false;
        QTest::newRow("english in Spain") << QStringList{"en-ES"} << false;
        QTest::newRow("empty") << QStringList{} << false;
    }
    void firstPreferredLanguageIsSpanish()
    {
        QFETCH(QStringList, languages);
        QFETCH(bool, expected);
        // Replaces the list from the environment; cleanup removes it again after the row.
        PreferredLanguages::setOverride(languages);
        QCOMPARE(PreferredLanguages::firstIsSpanish(), expected);
    }

    void currentLocaleIsSpanish_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("expected");
        QTest::newRow("es_ES") << "es_ES" << true;
        QTest::newRow("es_MX") << "es_MX" << true;
        QTest::newRow("en_US") << "en_US" << false;
        QTest::newRow("C") << "C" << false;
    }
    void currentLocaleIsSpanish()
    {
        QFETCH(QString, locale);
        QFETCH(bool, expected);
        // isSpanish takes no argument and has to follow the default locale, whichever
        // Spanish-speaking territory that names.
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(CurrentLocale::isSpanish(), expected);
    }

    // Grapheme clusters

    void graphemeCount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("count");
        QTest::newRow("empty") << QString() << qsizetype(0);
        QTest::newRow("ascii") << "abc" << qsizetype(3);
        QTest::newRow("combining accent") << QStringLiteral("e\u0301") << qsizetype(1);
        // The thumb and its skin tone are one cluster and the letter is the second.
        QTest::newRow("skin tone") << QStringLiteral("\U0001F44D\U0001F3FDa") << qsizetype(2);
        // Three people joined by zero-width joiners form a single cluster.
        QTest::newRow("family") << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467") << qsizetype(1);
        // Flags are pairs of regional indicators, so four indicators in a row make two flags.
        QTest::newRow("flags") << QStringLiteral("\U0001F1EA\U0001F1F8\U0001F1EB\U0001F1F7") << qsizetype(2);
        // A carriage return with its line feed counts as one, between the two letters.
        QTest::newRow("crlf") << "a\r\nb" << qsizetype(3);
    }
    void graphemeCount()
    {
        QFETCH(QString, text);
        QFETCH(qsizetype, count);
        QCOMPARE(Graphemes::count(text), count);
    }

    void graphemeCutting()
    {
        // One cluster made of two code points, which take four UTF-16 units. With a and b between
        // two of them the text has four clusters, and a cut by units would split the thumb.
        const QString thumb = QStringLiteral("\U0001F44D\U0001F3FD");
        const QString text = thumb + QStringLiteral("ab") + thumb;
        QCOMPARE(Graphemes::left(text, 1), thumb);
        QCOMPARE(Graphemes::left(text, 2), thumb + u'a');
        QCOMPARE(Graphemes::right(text, 1), thumb);
        QCOMPARE(Graphemes::right(text, 3), QStringLiteral("ab") + thumb);
        QCOMPARE(Graphemes::mid(text, 1, 2), QStringLiteral("ab"));
        // Without a count, mid runs to the end of the text.
        QCOMPARE(Graphemes::mid(text, 2), QStringLiteral("b") + thumb);
        // Asking for more clusters than there are gives the whole text, and a start past the end
        // gives an empty one.
        QCOMPARE(Graphemes::left(text, 10), text);
        QCOMPARE(Graphemes::right(text, 10), text);
        QCOMPARE(Graphemes::left(text, 0), QString());
        QCOMPARE(Graphemes::mid(text, 9), QString());
    }

    // Cutting reads only a window of the text, grown while it holds too few
    // characters: cuts near a window's end, inside long clusters, must land
    // where a reading of the whole text puts them.
    void graphemeCutsMatchTheWholeText_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::newRow("ascii") << QStringLiteral("abcdefg");
        QTest::newRow("family") << QStringLiteral("a\U0001F468\u200D\U0001F469\u200D\U0001F467b");
        QTest::newRow("flags") << QStringLiteral("\U0001F1EA\U0001F1F8\U0001F1EB\U0001F1F7x");
        QTest::newRow("many accents") << QStringLiteral("e\u0301\u0302\u0303\u0304\u0305\u0306\u0307\u0308z");
        QTest::newRow("crlf") << QStringLiteral("a\r\n\r\nb");
    }
    void graphemeCutsMatchTheWholeText()
    {
        QFETCH(QString, unit);
        // Each dot in front moves the clusters by one unit, so a window of fixed size ends at
        // another place within them each time.
        for (int lead = 0; lead < 6; ++lead) {
            const QString text = QString(lead, u'.') + unit.repeated(40);
            // Entry n is the length in UTF-16 units of the first n clusters, starting with 0 for
            // none. With two flags and an x and no dots it begins 0, 4, 8, 9. QTextBoundaryFinder
            // over the whole text is the reference.
            QList<qsizetype> offsets{0};
            QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
            for (qsizetype at = finder.toNextBoundary(); at >= 0; at = finder.toNextBoundary())
                offsets.append(at);
            // Runs two past the number of clusters to cover requests that are too large; the clamp
            // to the last entry then expects the whole text.
            for (qsizetype n = 0; n < offsets.size() + 2; ++n) {
                const qsizetype expected = offsets.at(std::min(n, offsets.size() - 1));
                QCOMPARE(Graphemes::leftSize(text, n), expected);
                QCOMPARE(Graphemes::left(text, n), text.left(expected));
            }
            // Five clusters from the fourth on lie between entries 3 and 8. Forty repeats make the
            // text long enough for both to exist.
            QCOMPARE(Graphemes::mid(text, 3, 5), text.mid(offsets.at(3), offsets.at(8) - offsets.at(3)));
        }
    }

    // File sizes

    void byteCounts_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << "en_US" << qint64(0) << "Zero KB";
        QTest::newRow("one byte") << "en_US" << qint64(1) << "1 byte";
        QTest::newRow("999 bytes") << "en_US" << qint64(999) << "999 bytes";
        QTest::newRow("1 KB") << "en_US" << qint64(1000) << "1 KB";
        // Kilobytes are shown without decimals, so 1.5 is rounded up to 2.
        QTest::newRow("KB rounds") << "en_US" << qint64(1500) << "2 KB";
        QTest::newRow("1.5 MB") << "en_US" << qint64(1500000) << "1.5 MB";
        QTest::newRow("1 MB, no zero decimal") << "en_US" << qint64(1000000) << "1 MB";
        // Rounded in kilobytes this would read 1000 KB, so the size has to move up to the next
        // unit.
        QTest::newRow("just below 1 MB") << "en_US" << qint64(999999) << "1 MB";
        // Gigabytes keep up to two decimals, and the next row shows that a zero at the end is
        // dropped.
        QTest::newRow("GB two decimals") << "en_US" << qint64(1234567890) << "1.23 GB";
        QTest::newRow("GB one decimal") << "en_US" << qint64(2500000000) << "2.5 GB";
        QTest::newRow("TB") << "en_US" << qint64(3000000000000) << "3 TB";
        QTest::newRow("es decimal comma") << "es_ES" << qint64(1500000) << "1,5 MB";
        // Both the digits and the decimal sign follow the locale, while the unit stays in Latin
        // letters.
        QTest::newRow("arabic digits") << "ar_EG" << qint64(1500000) << QStringLiteral("\u0661\u066B\u0665 MB");
    }
    void byteCounts()
    {
        QFETCH(QString, locale);
        QFETCH(qint64, bytes);
        QFETCH(QString, expected);
        QCOMPARE(ByteCountFormatter::fileStyle(bytes, QLocale(locale)), expected);
    }

    void zeroBytesInSpanish()
    {
        // Installs the Spanish texts besides passing the locale, since "Cero KB" is also the
        // Spanish text of the key format.byteCount.zero.
        Translations::install(QLocale("es_ES"));
        QCOMPARE(ByteCountFormatter::fileStyle(0, QLocale("es_ES")), QStringLiteral("Cero KB"));
    }

    // The name is written in the language of the interface and not in the language it names: en-GB
    // reads "inglés (Reino Unido)" in Spanish.
    void languageNamesSpeakTheInterfaceLanguage_data()
    {
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("English") << "en_US"
                                 << "en-US"
                                 << "English (United States)";
        QTest::newRow("Spanish") << "es_ES"
                                 << "en-GB" << QStringLiteral("inglés (Reino Unido)");
        QTest::newRow("Spanish, itself") << "es_MX"
                                         << "es-ES" << QStringLiteral("español (España)");
    }
    void languageNamesSpeakTheInterfaceLanguage()
    {
        QFETCH(QString, interface);
        QFETCH(QString, code);
        QFETCH(QString, name);
        // inInterfaceLanguage is given only the code, so the language to answer in comes from this
        // call.
        QVERIFY(Translations::install(QLocale(interface)));
        QCOMPARE(LanguageName::inInterfaceLanguage(code), name);
    }

    // Key-based texts

    void tablesAreEmbedded()
    {
        // Looks for the tables in the resources built into the program. If one were missing, texts
        // would show up as bare keys, which is harder to trace back to the build.
        QVERIFY(QFile::exists(QStringLiteral(":/i18n/quillet_en.qm")));
        QVERIFY(QFile::exists(QStringLiteral(":/i18n/quillet_es.qm")));
    }

    // Keys are byte arrays because qtTrId takes a plain C string. A key that lacks a text in
    // either table fails its row, since qtTrId then returns the key itself.
    void everyKeyHasBothTexts_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("spanish");
        QTest::newRow("calendar.note.date") << QByteArray("calendar.note.date") << "Date"
                                            << "Fecha";
        QTest::newRow("calendar.note.schedule") << QByteArray("calendar.note.schedule") << "Time"
                                                << "Horario";
        QTest::newRow("calendar.note.participants") << QByteArray("calendar.note.participants") << "Participants"
                                                    << "Participantes";
        QTest::newRow("calendar.note.meetingLink")
            << QByteArray("calendar.note.meetingLink") << "Meeting link" << QStringLiteral("Enlace de la reunión");
        QTest::newRow("calendar.note.description")
            << QByteArray("calendar.note.description") << "Description" << QStringLiteral("Descripción");
        QTest::newRow("calendar.note.notes") << QByteArray("calendar.note.notes") << "Notes"
                                             << "Notas";
        QTest::newRow("folder.default") << QByteArray("folder.default") << "Notes"
                                        << "Notas";
        QTest::newRow("note.new") << QByteArray("note.new") << "New Note"
                                  << "Nueva nota";
        QTest::newRow("format.byteCount.zero") << QByteArray("format.byteCount.zero") << "Zero KB"
                                               << "Cero KB";
    }
    void everyKeyHasBothTexts()
    {
        QFETCH(QByteArray, key);
        QFETCH(QString, english);
        QFETCH(QString, spanish);
        // Great Britain and Mexico are used on purpose of the check: a table is chosen by
        // language, so the region must make no difference.
        QVERIFY(Translations::install(QLocale("en_GB")));
        QCOMPARE(qtTrId(key.constData()), english);
        QVERIFY(Translations::install(QLocale("es_MX")));
        QCOMPARE(Translations::installedLanguage(), QStringLiteral("es"));
        QCOMPARE(qtTrId(key.constData()), spanish);
    }

    void otherLanguagesFallBackToEnglish()
    {
        // There is no French table, and install still has to succeed and report the language it
        // really used.
        QVERIFY(Translations::install(QLocale("fr_FR")));
        QCOMPARE(Translations::installedLanguage(), QStringLiteral("en"));
        QCOMPARE(qtTrId("note.new"), QStringLiteral("New Note"));
    }

    void reinstallingReplacesTheTables()
    {
        // The second call has to win, leaving no Spanish text in place of the English one.
        Translations::install(QLocale("es_ES"));
        Translations::install(QLocale("en_US"));
        QCOMPARE(qtTrId("note.new"), QStringLiteral("New Note"));
    }

    // Qt returns the identifier when no installed table has it, so a forgotten text is visible on
    // screen instead of empty.
    void unknownKeyShowsTheKey() { QCOMPARE(qtTrId("no.such.key"), QStringLiteral("no.such.key")); }
};

// Needs no display, since the tests run under a QCoreApplication. The moc file below belongs to
// the test class defined above.
QTEST_GUILESS_MAIN(TestLocale)
#include "tst_locale.moc"
