/*
 * Drives the PIN field, the lock setup sheet and the locked view with synthetic keys and clicks,
 * then checks what the widgets show against what the note and NoteLockService hold. The sheet and
 * view tests begin with a fresh TestStore and service, put a saved note in the store and hand note
 * and service to the widget, so no lock state carries over between tests. An authenticator has to
 * be set on the service before the widget that uses it is built. PIN results are checked straight
 * after the key or click, while biometric results arrive through the event loop and are awaited
 * with the QTRY macros.
 */
#include "FakeAuthenticator.h"
#include "TestStore.h"
#include "model/Note.h"
#include "note/NoteLockService.h"
#include "note/widgets/NoteLockSetupView.h"
#include "note/widgets/NoteLockedView.h"
#include "note/widgets/PINField.h"
#include "platform/store/ModelContext.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Types text one code point at a time, any script (keyClicks takes Latin-1 only).
void typeText(QWidget *widget, const QString &text)
{
    // toUcs4() joins surrogate pairs, so a digit outside the BMP arrives as one key press carrying
    // two UTF-16 units. Looping over QChar would send two broken halves.
    for (const char32_t codePoint : QStringView(text).toUcs4()) {
        // The key code says nothing about the character, so the field has to go by the event's
        // text. sendEvent() delivers before it returns, which lets the event live on the stack.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUcs4(&codePoint, 1));
        QApplication::sendEvent(widget, &press);
    }
}

// The save leaves the context without pending changes. setupSheetPinStage relies on that when it
// reads hasChanges() to tell whether the sheet saved its own work.
Note *addNote(TestStore &store, const QString &content)
{
    auto *note = new Note(QStringLiteral("Note"), content, std::nullopt);
    store.context()->insert(note);
    store.context()->save();
    return note;
}

} // namespace

class TestNoteLockWidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pinFieldKeepsSixNumbers_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("kept");

        QTest::newRow("letters and punctuation") << "a1b2.c3" << false << "123";
        QTest::newRow("a seventh digit") << "1234567" << false << "123456";
        QTest::newRow("pasted with hyphens and blanks") << "12-34 56 78" << true << "123456";
        // Digits of other scripts count as numbers and stay as typed, without conversion to ASCII.
        // Seven go in and the first six are kept.
        QTest::newRow("arabic-indic digits") << u"٠١٢٣٤٥٦"_qs << false << u"٠١٢٣٤٥"_qs;
        // Each of these digits takes two UTF-16 units, so the six kept make a string of size 12. A
        // limit measured with QString::size() would stop after three digits.
        QTest::newRow("digits outside the BMP") << u"𝟏𝟐x𝟑𝟒𝟓𝟔𝟕"_qs << true << u"𝟏𝟐𝟑𝟒𝟓𝟔"_qs;
    }

    void pinFieldKeepsSixNumbers()
    {
        QFETCH(QString, input);
        QFETCH(bool, pasted);
        QFETCH(QString, kept);
        PINField field(QStringLiteral("PIN"));
        field.show();
        // insert() hands over the whole string in one call, as a paste does, so the filter has to
        // work on a long piece of text as well as on single characters.
        if (pasted)
            field.insert(input);
        else
            typeText(&field, input);
        QCOMPARE(field.text(), kept);
        QCOMPARE(field.echoMode(), QLineEdit::Password);
        // Completeness is counted in characters, not UTF-16 units: "123" is incomplete, while the
        // twelve units of the non-BMP row are complete.
        QCOMPARE(field.isComplete(), PINField::characterCount(kept) == 6);
    }

    void pinFieldSubmitsOnReturn()
    {
        PINField field(QStringLiteral("PIN"));
        QTest::keyClick(&field, Qt::Key_Return); // no action set: nothing happens
        int submits = 0;
        field.setOnSubmit([&submits] { ++submits; });
        // The field is still empty, so Return runs the action whatever the field holds. Checking
        // for six digits is left to the code behind the action.
        QTest::keyClick(&field, Qt::Key_Return);
        QCOMPARE(submits, 1);
    }

    // The biometric row depends on the authenticator the service has when the sheet is built,
    // hence one sheet built before setAuthenticator() and a second one after it.
    void setupSheetOffersOnlyThePinHere()
    {
        TestStore store;
        NoteLockService lock;
        NoteLockSetupView sheet(addNote(store, QStringLiteral("x")), store.context(), lock);
        QVERIFY(!sheet.biometricRow());
        QVERIFY(sheet.windowModality() == Qt::WindowModal);

        auto fake = std::make_shared<FakeAuthenticator>();
        lock.setAuthenticator(fake);
        NoteLockSetupView offered(addNote(store, QStringLiteral("y")), store.context(), lock);
        QVERIFY(offered.biometricRow());
        QStringList rowTexts; // the row is titled by the service's name
        for (const QLabel *label : offered.biometricRow()->findChildren<QLabel *>())
            rowTexts << label->text();
        QVERIFY(rowTexts.contains(QStringLiteral("Touch ID")));
        offered.show();
        offered.lockWithBiometrics();
        // The fake's answer comes back later through the event loop. A failure leaves the sheet
        // open at the first stage, so the PIN can still be chosen.
        QTRY_COMPARE(offered.errorText(), qtTrId("lock.biometric.failed"));
        QCOMPARE(offered.stage(), NoteLockSetupView::Stage::Choose);
        QVERIFY(offered.isVisible());
    }

    // One sheet goes through mismatch, cancel and success in turn, and each part starts from the
    // state the last one left. If cancelling did not empty the fields, the six-digit limit would
    // keep out the digits typed for the success part.
    void setupSheetPinStage()
    {
        TestStore store;
        NoteLockService lock;
        Note *note = addNote(store, QStringLiteral("secret body"));
        NoteLockSetupView sheet(note, store.context(), lock);
        sheet.show();
        QCOMPARE(sheet.stage(), NoteLockSetupView::Stage::Choose);
        QTest::mouseClick(sheet.pinRow(), Qt::LeftButton);
        QCOMPARE(sheet.stage(), NoteLockSetupView::Stage::Pin);

        // Protect is enabled only while both fields hold six.
        QTest::keyClicks(sheet.pinField(), QStringLiteral("123456"));
        QTest::keyClicks(sheet.confirmField(), QStringLiteral("12345"));
        QVERIFY(!sheet.protectButton()->isEnabled());
        // The seventh key completes 123457, which differs from 123456 in the last digit only. The
        // button looks at length alone, so the difference comes out when it is pressed.
        QTest::keyClicks(sheet.confirmField(), QStringLiteral("7"));
        QVERIFY(sheet.protectButton()->isEnabled());

        // A mismatch keeps both values and the sheet.
        QTest::mouseClick(sheet.protectButton(), Qt::LeftButton);
        QCOMPARE(sheet.errorText(), qtTrId("lock.pin.mismatch"));
        QCOMPARE(sheet.pinField()->text(), QStringLiteral("123456"));
        QCOMPARE(sheet.confirmField()->text(), QStringLiteral("123457"));
        QVERIFY(!note->isLocked());

        // Cancel empties both fields and returns to the choice.
        sheet.cancelPin();
        QCOMPARE(sheet.stage(), NoteLockSetupView::Stage::Choose);
        QVERIFY(sheet.pinField()->text().isEmpty() && sheet.confirmField()->text().isEmpty());
        QCOMPARE(sheet.errorText(), QString());

        // Success saves and calls back while the sheet is still open, then closes it.
        sheet.choosePin();
        QTest::keyClicks(sheet.pinField(), QStringLiteral("024680"));
        QTest::keyClicks(sheet.confirmField(), QStringLiteral("024680"));
        bool openAtCallback = false;
        bool savedAtCallback = false;
        // The slot runs inside the click, while the sheet is handling it. The two flags record the
        // state at that moment, because by the time mouseClick() returns the sheet is already
        // closed.
        connect(&sheet, &NoteLockSetupView::locked, this, [&] {
            openAtCallback = sheet.isVisible();
            savedAtCallback = !store.context()->hasChanges();
        });
        QTest::mouseClick(sheet.protectButton(), Qt::LeftButton);
        QVERIFY(openAtCallback);
        QVERIFY(savedAtCallback);
        QVERIFY(!sheet.isVisible());
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
        QVERIFY(note->isLocked());
        // Locking does not shut out the person who has just set the PIN: the note is locked, yet
        // open in this service, and its text is readable as a draft.
        QVERIFY(lock.isUnlocked(note));
        QCOMPARE(lock.draftText(note), QStringLiteral("secret body"));
    }

    void lockedViewWithPin()
    {
        TestStore store;
        NoteLockService lock;
        Note *note = addNote(store, QStringLiteral("hidden"));
        QVERIFY(lock.enableLock(note, QStringLiteral("135790")));
        // The setup test shows a freshly locked note still open, so it is closed again here to
        // give the view something to unlock.
        lock.relock(note);

        NoteLockedView view(note, lock);
        view.show();
        QSignalSpy unlocked(&view, &NoteLockedView::unlocked);
        QVERIFY(view.pinField());
        QTest::keyClicks(view.pinField(), QStringLiteral("13579"));
        QVERIFY(!view.unlockButton()->isEnabled());
        // Five digits are no attempt: Return neither unlocks nor shows an error, matching the
        // disabled button.
        QTest::keyClick(view.pinField(), Qt::Key_Return);
        QCOMPARE(unlocked.count(), 0);
        QVERIFY(view.errorLabel()->isHidden());

        QTest::keyClicks(view.pinField(), QStringLiteral("1"));
        QVERIFY(view.unlockButton()->isEnabled());
        QTest::mouseClick(view.unlockButton(), Qt::LeftButton);
        QCOMPARE(view.errorLabel()->text(), qtTrId("lock.pin.wrong"));
        // A wrong PIN (135791) has to empty the field. With six digits left in it, the next
        // attempt could not be typed.
        QVERIFY(view.pinField()->text().isEmpty());
        QCOMPARE(unlocked.count(), 0);

        QTest::keyClicks(view.pinField(), QStringLiteral("135790"));
        QTest::keyClick(view.pinField(), Qt::Key_Return);
        QCOMPARE(unlocked.count(), 1);
        QVERIFY(view.errorLabel()->isHidden());
        QCOMPARE(lock.draftText(note), QStringLiteral("hidden"));
    }

    void lockedViewWithoutPin_data()
    {
        QTest::addColumn<QString>("method");
        QTest::newRow("biometric") << "biometric";
        // A null QString stands for a note with no lock method. The test turns it into
        // std::nullopt, whereas an empty but non-null string would be passed on as a method.
        QTest::newRow("none") << QString();
        QTest::newRow("unknown") << "retina";
    }

    void lockedViewWithoutPin()
    {
        QFETCH(QString, method);
        TestStore store;
        NoteLockService lock;
        auto fake = std::make_shared<FakeAuthenticator>();
        fake->answer = false;
        lock.setAuthenticator(fake);
        Note *note = addNote(store, QString());
        // The lock fields are set directly, without enableLock(), to reach states such as an
        // unknown method. Each of them must fall back to the biometric prompt instead of a PIN
        // field.
        note->setIsLocked(true);
        note->setLockMethod(method.isNull() ? std::nullopt : std::optional<QString>(method));

        NoteLockedView view(note, lock);
        view.show();
        QVERIFY(!view.pinField());
        QVERIFY(view.unlockButton()->isEnabled());
        view.unlockWithBiometrics();
        view.unlockWithBiometrics(); // a second press while the prompt runs does nothing
        QVERIFY(view.isAuthenticating());
        QVERIFY(!view.unlockButton()->isEnabled());
        QTRY_VERIFY(!view.isAuthenticating());
        // Two calls were made but one prompt was counted, which proves that the second was ignored
        // and not queued. After the failure the button works again for another try.
        QCOMPARE(fake->prompts, 1);
        QCOMPARE(view.errorLabel()->text(), qtTrId("lock.biometric.failed"));
        QVERIFY(view.unlockButton()->isEnabled());
    }
};

QTEST_MAIN(TestNoteLockWidgets)
#include "tst_notelock_widgets.moc"
