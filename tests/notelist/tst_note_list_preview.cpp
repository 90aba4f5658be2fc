#include "NoteListFixture.h"
#include "model/Attachment.h"
#include "model/Transcription.h"
#include "notelist/NotePreview.h"
#include "notelist/NoteThumbnailLoader.h"
#include "platform/AppPaths.h"
#include "platform/UuidText.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kImageId = QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C3301");

QString marker(const QString &id)
{
    return QStringLiteral("{{attachment:%1}}").arg(id);
}

} // namespace

class TestNoteListPreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void previewText_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("preview");

        QTest::newRow("heading, bold, open and done items") << "# Plan\n**Buy** milk\n- [ ] Call\n- [x] Pay"
                                                            << "Plan\nBuy milk\n\u2610 Call\n\u2611 Pay";
        QTest::newRow("upper-case X stays") << "- [X] Done"
                                            << "- [X] Done";
        QTest::newRow("a heading further down keeps its space") << "Intro\n## Part"
                                                                << "Intro\n Part";
        QTest::newRow("an asterisk bullet keeps its space") << "Intro\n* item"
                                                            << "Intro\n item";
        QTest::newRow("marks inside words go too") << "a*b#c"
                                                   << "abc";
        QTest::newRow("leading blank lines") << "\n\n  \n  Start here"
                                             << "Start here";
        QTest::newRow("transcripts never show") << "Body\n\n<!-- TRANSCRIPTIONS -->\n\n### Call\ntext"
                                                << "Body";
        // A marker written in code is the body's text; the transcripts begin at the one outside.
        QTest::newRow("marker in a code block") << "```\n<!-- TRANSCRIPTIONS -->\n```\nafter\n\n<!-- TRANSCRIPTIONS "
                                                   "-->\n\n### Call\ntext"
                                                << "```\n<!-- TRANSCRIPTIONS -->\n```\nafter";
        QTest::newRow("marker below an open fence") << "Code\n```\nlet a\n<!-- TRANSCRIPTIONS -->\nb"
                                                    << "Code\n```\nlet a\n<!-- TRANSCRIPTIONS -->\nb";
        QTest::newRow("markers are removed, line breaks stay")
            << "Top\n{{youtube:abc_-1|Demo}}\n{{img:ABC-123}}\n" + marker(kImageId) + "\nEnd"
            << "Top\n\n\n\nEnd";
        QTest::newRow("only markers and blank lines") << marker(kImageId) + "\n\n{{img:1234}}"
                                                      << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("150 characters become 100") << QString(150, u'a') << QString(100, u'a');
        QTest::newRow("a cut never splits a character") << QString(99, u'a') + QStringLiteral("👨‍👩‍👧tail")
                                                        << QString(99, u'a') + QStringLiteral("👨‍👩‍👧");
        // Long bodies: each character here is a letter with combining accents.
        const auto accented = [](int accents) { return u'e' + QString(accents, QChar(0x0301)); };
        QTest::newRow("a long body") << QString(20000, u'a') << QString(100, u'a');
        QTest::newRow("characters of many code units") << accented(30).repeated(120) << accented(30).repeated(100);
        QTest::newRow("the hundredth character a thousand code units in") << accented(9).repeated(99) + accented(39)
                + QStringLiteral("tail") << accented(9).repeated(99) + accented(39);
        // Bodies of megabytes are read from their beginning only, with the same result.
        const QString words = QStringLiteral("words and more words ");
        QTest::newRow("one line of megabytes") << words.repeated(200000) << words.repeated(5).left(100);
        QTest::newRow("marks before megabytes") << QStringLiteral("# Title **x**\n- [ ] a\n") + words.repeated(200000)
                                                << QStringLiteral("Title x\n☐ a\n") + words.repeated(5).left(88);
        // Marks and markers fill the first part read: their removal still
        // leaves the text that follows them.
        QTest::newRow("a marker across the first part's end") << QString(16380, u'#') + QStringLiteral("{{youtube:abc|")
                + QString(100, u'T') + QStringLiteral("}}")
                + words.repeated(200000) << words.repeated(5).left(100);
        // The first part read would end inside the emoji's surrogate pair, where no marker pattern matches.
        QString markerLines = (marker(kImageId) + u'\n').repeated(315);
        markerLines += QString(16383 - markerLines.size(), u'\n'); // the emoji starts at the 16,384th unit
        QTest::newRow("the first part's last unit starts an emoji") << markerLines + QStringLiteral("😀 tail ")
                + words.repeated(200) << QStringLiteral("😀") + (QStringLiteral(" tail ") + words.repeated(5)).left(99);
        QTest::newRow("megabytes of marks")
            << QString(3000000, u'*') + QStringLiteral(" last words") << QStringLiteral("last words");
    }

    void previewText()
    {
        QFETCH(QString, content);
        QFETCH(QString, preview);
        QCOMPARE(NotePreview::text(content), preview);
    }

    void thumbnailMarker_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("found");

        QTest::newRow("first line") << marker(kImageId) + "\ntext" << true;
        QTest::newRow("first non-blank line") << "\n  \n\t" + marker(kImageId) << true;
        QTest::newRow("inside text on the first line") << "see " + marker(kImageId) + " here" << true;
        QTest::newRow("lower-case id") << marker(kImageId.toLower()) << true;
        QTest::newRow("second line") << "text\n" + marker(kImageId) << false;
        QTest::newRow("not a UUID") << marker(QStringLiteral("1234")) << false;
        QTest::newRow("an inline image marker") << "{{img:" + kImageId + "}}" << false;
        QTest::newRow("only in the transcripts") << "<!-- TRANSCRIPTIONS -->\n" + marker(kImageId) << false;
        QTest::newRow("nothing") << "" << false;
        QTest::newRow("on a first line of megabytes")
            << QStringLiteral("x").repeated(3000000) + marker(kImageId) + QStringLiteral("\nmore") << true;
    }

    void thumbnailMarker()
    {
        QFETCH(QString, content);
        QFETCH(bool, found);
        const std::optional<QUuid> id = NotePreview::thumbnailAttachmentId(content);
        QCOMPARE(id.has_value(), found);
        if (found)
            QCOMPARE(UuidText::format(*id), kImageId);
    }

    void taskSummary()
    {
        QCOMPARE(NotePreview::taskSummary(1, 3), std::optional<QString>(QStringLiteral("1/3")));
        QCOMPARE(NotePreview::taskSummary(0, 0), std::nullopt);
    }

    void rowRoles()
    {
        NoteListFixture f;
        Note *note = f.addNote(QStringLiteral("Shopping"), QStringLiteral("- [x] a\n- [ ] b\n- [ ] c"), 1);
        note->appendToTranscriptions(
            new Transcription(TranscriptionSource::Microphone, QStringLiteral("en"), std::nullopt, std::nullopt));
        f.model->filteredNotes();
        const QModelIndex row = f.model->index(0);
        QCOMPARE(row.data(NoteListModel::TitleRole).toString(), QStringLiteral("Shopping"));
        QCOMPARE(row.data(NoteListModel::TaskSummaryRole).toString(), QStringLiteral("1/3"));
        QCOMPARE(row.data(NoteListModel::PreviewTextRole).toString(), QStringLiteral("\u2611 a\n\u2610 b\n\u2610 c"));
        QVERIFY(row.data(NoteListModel::HasTranscriptionsRole).toBool());
        QVERIFY(!row.data(NoteListModel::HasAttachmentsRole).toBool());
        QVERIFY(!row.data(NoteListModel::RelativeDateRole).toString().isEmpty());

        note->setContent(QStringLiteral("plain"));
        QVERIFY(!row.data(NoteListModel::TaskSummaryRole).isValid());
        QCOMPARE(row.data(NoteListModel::PreviewTextRole).toString(), QStringLiteral("plain"));

        // A locked note shows its title but neither preview nor thumbnail.
        note->setIsLocked(true);
        QCOMPARE(row.data(NoteListModel::PreviewTextRole).toString(), QString());
        QVERIFY(!row.data(NoteListModel::HasPreviewLineRole).toBool());
        QVERIFY(row.data(NoteListModel::IsLockedRole).toBool());
    }

    void thumbnailOnlyForAnImageAttachment_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("localPath");
        QTest::addColumn<bool>("line");
        QTest::addColumn<bool>("url");

        QTest::newRow("image") << "image"
                               << "Attachments/a.png" << true << true;
        QTest::newRow("pdf") << "pdf"
                             << "Attachments/a.pdf" << false << false;
        QTest::newRow("image outside its folder") << "image"
                                                  << "../a.png" << true << false;
    }

    void thumbnailOnlyForAnImageAttachment()
    {
        QFETCH(QString, type);
        QFETCH(QString, localPath);
        QFETCH(bool, line);
        QFETCH(bool, url);

        NoteListFixture f;
        Note *note = f.addNote(QStringLiteral("n"), {}, 1);
        auto *attachment = new Attachment(QStringLiteral("a"), QStringLiteral("png"), QStringLiteral("image/png"), 10,
                                          localPath, *attachmentTypeFromRawValue(type));
        note->appendToAttachments(attachment);
        note->setContent(marker(UuidText::format(attachment->id())));
        f.model->filteredNotes();
        const QModelIndex row = f.model->index(0);
        QCOMPARE(row.data(NoteListModel::HasPreviewLineRole).toBool(), line);
        QCOMPARE(!row.data(NoteListModel::ThumbnailUrlRole).toUrl().isEmpty(), url);
        QVERIFY(row.data(NoteListModel::HasAttachmentsRole).toBool());
    }

    void scaledToFill_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("scaled");
        QTest::newRow("wide") << QSize(400, 100) << QSize(272, 68);
        QTest::newRow("tall") << QSize(100, 400) << QSize(68, 272);
        QTest::newRow("small square grows") << QSize(10, 10) << QSize(68, 68);
    }

    void scaledToFill()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, scaled);
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QCOMPARE(NoteThumbnailLoader::scaledToFill(image, 68).size(), scaled);
        QVERIFY(NoteThumbnailLoader::scaledToFill(QImage(), 68).isNull());
    }

    void thumbnailsLoadOffTheMainThread()
    {
        QTemporaryDir dir;
        const QString picture = dir.filePath(QStringLiteral("p.png"));
        QImage image(QSize(400, 100), QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(picture));
        const QString broken = dir.filePath(QStringLiteral("broken.png"));
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not an image");
        file.close();

        NoteThumbnailLoader loader;
        QSignalSpy loaded(&loader, &NoteThumbnailLoader::thumbnailLoaded);
        const QUrl url = QUrl::fromLocalFile(picture);
        QVERIFY(loader.thumbnail(url, 68).isNull()); // on its way
        QVERIFY(!loader.isLoaded(url, 68));
        QTRY_COMPARE(loaded.count(), 1);
        QCOMPARE(loaded.first().first().toUrl(), url);
        QCOMPARE(loader.thumbnail(url, 68).size(), QSize(272, 68));

        const QUrl brokenUrl = QUrl::fromLocalFile(broken);
        loader.thumbnail(brokenUrl, 68);
        QTRY_COMPARE(loaded.count(), 2);
        QVERIFY(loader.isLoaded(brokenUrl, 68));
        QVERIFY(loader.thumbnail(brokenUrl, 68).isNull()); // the placeholder stays
        QCOMPARE(loaded.count(), 2);                       // and is not read again
    }
};

QTEST_MAIN(TestNoteListPreview)
#include "tst_note_list_preview.moc"
