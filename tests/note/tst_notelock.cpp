#include "model/Note.h"
#include "note/NoteLockService.h"

#include <QTest>

class TestNoteLock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void isUnlocked()
    {
        NoteLockService service;
        Note open(QStringLiteral("open"), QString(), std::nullopt);
        Note locked(QStringLiteral("locked"), QString(), std::nullopt);
        locked.setIsLocked(true);

        QVERIFY(service.isUnlocked(&open));
        QVERIFY(!service.isUnlocked(&locked));
        service.rememberKey(locked.id(), QByteArray(32, '\x2a'));
        QVERIFY(service.isUnlocked(&locked));
        service.forgetKey(locked.id());
        QVERIFY(!service.isUnlocked(&locked));
    }
};

QTEST_GUILESS_MAIN(TestNoteLock)
#include "tst_notelock.moc"
