#include "editor/FindReplaceController.h"

#include <QSignalSpy>
#include <QTest>

class TestFindReplaceController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void panelOnlyForAnActiveEditor()
    {
        FindReplaceController controller;
        QSignalSpy requested(&controller, &FindReplaceController::panelRequested);
        controller.showPanel();
        QCOMPARE(requested.count(), 0);

        QObject editor;
        controller.setActiveEditor(&editor);
        QVERIFY(controller.hasActiveEditor());
        controller.showPanel();
        QCOMPARE(requested.count(), 1);
        QCOMPARE(requested.at(0).at(0).value<QObject *>(), &editor);
    }

    void aDestroyedEditorIsNoLongerActive()
    {
        FindReplaceController controller;
        QSignalSpy changed(&controller, &FindReplaceController::hasActiveEditorChanged);
        {
            QObject editor;
            controller.setActiveEditor(&editor);
        }
        QVERIFY(!controller.hasActiveEditor());
        QCOMPARE(changed.count(), 2);
        QSignalSpy requested(&controller, &FindReplaceController::panelRequested);
        controller.showPanel();
        QCOMPARE(requested.count(), 0);
    }

    void switchingEditorsForgetsTheFirst()
    {
        FindReplaceController controller;
        auto *first = new QObject;
        QObject second;
        controller.setActiveEditor(first);
        controller.setActiveEditor(&second);
        delete first; // no longer watched: the second stays active
        QCOMPARE(controller.activeEditor(), &second);
    }
};

QTEST_GUILESS_MAIN(TestFindReplaceController)
#include "tst_findreplacecontroller.moc"
