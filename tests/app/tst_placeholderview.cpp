#include "app/widgets/PlaceholderView.h"

#include <QLabel>
#include <QTest>

class TestPlaceholderView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void saysTheFeatureIsNotThereYet()
    {
        PlaceholderView view(QStringLiteral("The dashboard"));
        const QLabel *label = view.findChild<QLabel *>();
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("The dashboard is not available yet."));
        QCOMPARE(view.featureName(), QStringLiteral("The dashboard"));
    }
};

QTEST_MAIN(TestPlaceholderView)
#include "tst_placeholderview.moc"
