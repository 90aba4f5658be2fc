#include "attachments/YouTubeText.h"

#include <QTest>

class TestYouTubeText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void videoIds_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("id");
        QTest::newRow("watch, long v") << "https://www.youtube.com/watch?v=abcdefghijkXYZ"
                                       << "abcdefghijk";
        QTest::newRow("watch without v") << "https://www.youtube.com/watch?t=3"
                                         << "";
        QTest::newRow("mobile watch") << "https://m.youtube.com/watch?v=dQw4w9WgXcQ"
                                      << "dQw4w9WgXcQ";
        QTest::newRow("shorts") << "https://youtube.com/shorts/abcdefghijk/"
                                << "abcdefghijk";
        QTest::newRow("embed") << "https://www.youtube.com/embed/a_b-c"
                               << "a_b-c";
        QTest::newRow("v path") << "https://www.youtube.com/v/xyz"
                                << "xyz";
        QTest::newRow("short link") << "https://youtu.be/abc"
                                    << "abc";
        QTest::newRow("short link with www") << "https://www.youtu.be/abc?t=1"
                                             << "abc";
        QTest::newRow("other site") << "https://vimeo.com/watch?v=abc"
                                    << "";
        QTest::newRow("look-alike host") << "https://notyoutube.com/watch?v=abc"
                                         << "";
        QTest::newRow("site in the path") << "https://evil.example/youtube.com/watch?v=abc"
                                          << "";
        QTest::newRow("host containing the domain") << "https://youtube.com.evil.example/watch?v=abc"
                                                    << "";
        QTest::newRow("id with a space") << "https://youtu.be/a%20b"
                                         << "";
        QTest::newRow("id with a slash trick") << "https://www.youtube.com/watch?v=..%2F..%2Fx"
                                               << "";
        QTest::newRow("empty short link") << "https://youtu.be/"
                                          << "";
    }
    void videoIds()
    {
        QFETCH(QString, address);
        QFETCH(QString, id);
        QCOMPARE(YouTubeText::extractYouTubeVideoID(QUrl(address)).value_or(QString()), id);
    }

    void trackChoice_data()
    {
        QTest::addColumn<QString>("tracks"); // code:kind, comma separated
        QTest::addColumn<QString>("chosen");
        QTest::newRow("spanish asr over english manual") << "en:,es:asr"
                                                         << "es";
        QTest::newRow("prefix over manual") << "en:asr,fr:"
                                            << "en";
        QTest::newRow("first manual") << "fr:asr,de:"
                                      << "de";
        QTest::newRow("first of all") << "fr:asr,de:asr"
                                      << "fr";
        QTest::newRow("regional spanish") << "en:,es-419:"
                                          << "es-419";
        QTest::newRow("no code") << ":"
                                 << "en";
    }
    void trackChoice()
    {
        QFETCH(QString, tracks);
        QFETCH(QString, chosen);
        QJsonArray list;
        for (const QString &track : tracks.split(u',')) {
            QJsonObject object;
            if (!track.section(u':', 0, 0).isEmpty())
                object.insert(QStringLiteral("languageCode"), track.section(u':', 0, 0));
            if (!track.section(u':', 1).isEmpty())
                object.insert(QStringLiteral("kind"), track.section(u':', 1));
            list.append(object);
        }
        const auto choice = YouTubeText::chooseCaptionTrack(list, {QStringLiteral("es"), QStringLiteral("en")});
        QVERIFY(choice);
        QCOMPARE(choice->second, chosen);
        QVERIFY(!YouTubeText::chooseCaptionTrack({}, {QStringLiteral("es")}));
    }

    void timedText_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("segments"); // start/duration/text; ...
        QTest::newRow("p with s")
            << "<timedtext><body><p t=\"1500\" d=\"2000\"><s>Hello</s><s> world</s></p></body></timedtext>"
            << "1.5/2/Hello world";
        QTest::newRow("text element, single decoding")
            << "<transcript><text start=\"12.5\" dur=\"3\">Tom &amp;amp; Jerry</text></transcript>"
            << "12.5/3/Tom &amp; Jerry";
        QTest::newRow("p, double decoding")
            << "<timedtext><p t=\"0\" d=\"1000\"><s>Tom &amp;amp; Jerry</s></p></timedtext>"
            << "0/1/Tom & Jerry";
        QTest::newRow("p without s") << "<timedtext><p t=\"1\" d=\"1\">loose</p></timedtext>"
                                     << "";
        QTest::newRow("p without times") << "<timedtext><p><s>x</s></p></timedtext>"
                                         << "0/0/x";
        QTest::newRow("start past any video reads as 0")
            << "<transcript><text start=\"1e300\" dur=\"-4\">far</text><text start=\"nan\" dur=\"inf\">odd</text>"
               "</transcript>"
            << "0/0/far;0/0/odd";
        QTest::newRow("p times past any video read as 0")
            << "<timedtext><p t=\"9223372036854775807\" d=\"-1000\"><s>x</s></p></timedtext>"
            << "0/0/x";
        QTest::newRow("broken document keeps what came") << "<timedtext><text start=\"1\" dur=\"1\">a</text><text"
                                                         << "1/1/a";
    }
    void timedText()
    {
        QFETCH(QString, document);
        QFETCH(QString, segments);
        QStringList found;
        for (const TranscriptSegment &segment : YouTubeText::parseTimedText(document))
            found << QStringLiteral("%1/%2/%3").arg(segment.start).arg(segment.duration).arg(segment.text);
        QCOMPARE(found.join(u';'), segments);
    }

    void format_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no description") << ""
                                        << "## YouTube: Demo\n\n00:03 hello\n62:05 end";
        QTest::newRow("long description")
            << QString(501, u'd') << "## YouTube: Demo\n" + QString(500, u'd') + "...\n\n00:03 hello\n62:05 end";
        // Visible characters count, not UTF-16 units: 500 emoji flags (four units each) stay whole.
        const QString flag = QStringLiteral("\U0001F1EA\U0001F1F8");
        QTest::newRow("500 flags are not cut")
            << flag.repeated(500) << "## YouTube: Demo\n" + flag.repeated(500) + "\n\n00:03 hello\n62:05 end";
        QTest::newRow("501 flags keep 500")
            << flag.repeated(501) << "## YouTube: Demo\n" + flag.repeated(500) + "...\n\n00:03 hello\n62:05 end";
    }
    void format()
    {
        QFETCH(QString, description);
        QFETCH(QString, expected);
        const QList<TranscriptSegment> segments{{3.9, 1, QStringLiteral("hello")}, {3725, 1, QStringLiteral("end")}};
        QCOMPARE(YouTubeText::formatYouTubeTranscript(QStringLiteral("Demo"), description, segments), expected);
        // A segment made by hand with an absurd start still formats.
        QCOMPARE(
            YouTubeText::formatYouTubeTranscript(QStringLiteral("Demo"), QString(), {{1e300, 1, QStringLiteral("x")}}),
            QStringLiteral("## YouTube: Demo\n\n00:00 x"));
    }
};

QTEST_MAIN(TestYouTubeText)
#include "tst_youtubetext.moc"
