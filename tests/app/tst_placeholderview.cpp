#include "app/widgets/PlaceholderView.h"
#include "platform/locale/Translations.h"

#include <QLabel>
#include <QTest>

class TestPlaceholderView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanupTestCase() { Translations::install(QLocale(QLocale::English)); }

    void saysTheFeatureIsNotThereYet_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QByteArray>("feature");
        QTest::addColumn<QString>("message");
        QTest::newRow("en dashboard") << "en" << QByteArray("placeholder.dashboard")
                                      << "The dashboard is not available yet.";
        QTest::newRow("en assistant") << "en" << QByteArray("placeholder.assistant")
                                      << "The assistant is not available yet.";
        QTest::newRow("en Granola") << "en" << QByteArray("placeholder.granolaImport")
                                    << "The Granola import is not available yet.";
        QTest::newRow("es dashboard") << "es" << QByteArray("placeholder.dashboard")
                                      << "El panel aún no está disponible.";
        QTest::newRow("es assistant") << "es" << QByteArray("placeholder.assistant")
                                      << "El asistente aún no está disponible.";
        QTest::newRow("es Granola") << "es" << QByteArray("placeholder.granolaImport")
                                    << "La importación de Granola aún no está disponible.";
    }
    void saysTheFeatureIsNotThereYet()
    {
        QFETCH(QString, language);
        QFETCH(QByteArray, feature);
        QFETCH(QString, message);
        Translations::install(QLocale(language));
        PlaceholderView view(qtTrId(feature.constData()));
        const QLabel *label = view.findChild<QLabel *>();
        QVERIFY(label);
        QCOMPARE(label->text(), message);
    }
};

QTEST_MAIN(TestPlaceholderView)
#include "tst_placeholderview.moc"
