#include <QTest>
class TestStore2 : public QObject { Q_OBJECT };
QTEST_GUILESS_MAIN(TestStore2)
#include "tst_store.moc"
