#include <QTest>
class TestModels : public QObject { Q_OBJECT };
QTEST_GUILESS_MAIN(TestModels)
#include "tst_models.moc"
