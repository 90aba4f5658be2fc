#include "InstalledSpeechModel.h"
#include "MissingRig.h"
#include "platform/locale/Translations.h"
#include "transcription/SpeechModelCheck.h"
#include "transcription/SpeechModelLayout.h"
#include "transcription/SpeechModels.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTest>
#include <QtEndian>
#include <limits>

namespace {

enum class Model {
    Packaged,   // the system's English model (a tied-mixture model with a senone dump, a trie language model)
    Continuous, // the test data's continuous model (mixture weights, a text definition, a trie language model)
    Dmp,        // the English model with a language model in the older DMP form
};

// The model installed for the locale; its folder, or empty.
QString installModel(const QString &root, const QString &locale, Model model)
{
    if (model == Model::Continuous)
        return InstalledSpeechModel::installContinuous(root, locale);
    if (model == Model::Packaged)
        return InstalledSpeechModel::install(root, locale);
    return InstalledSpeechModel::install(root, locale, QStringLiteral("language.lm.bin"),
                                         InstalledSpeechModel::dmpLanguageModel());
}

// Bytes this process has read so far, from files or anything else.
qint64 bytesReadSoFar()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = io.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

// A model check whose trials would fail to start: a verdict it gives without one came from the files alone.
SpeechModelCheck checkWithoutTrials()
{
    return SpeechModelCheck(QStringLiteral("/nonexistent/quillet-speech-check"), SpeechModelCheck::TrialLimitMs);
}

// The Spanish model checked as its files now are, and the trials that took.
std::pair<std::optional<SpeechModelCheck::Verdict>, int> spanishModelChecked()
{
    SpeechModelCheck check = checkWithoutTrials();
    const std::optional<SpeechModelCheck::Verdict> verdict =
        check.check(*SpeechModels::filesFor(QStringLiteral("es-ES")));
    return {verdict, check.trialsRun()};
}

} // namespace

Q_DECLARE_METATYPE(Model)

class TestSpeechModelFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(Translations::install(QLocale(QStringLiteral("en_US"))));
        QUILLET_REQUIRE_RIG(QFileInfo::exists(InstalledSpeechModel::kSystemModel)
                                && QFileInfo::exists(InstalledSpeechModel::kTestData + QStringLiteral("an4_ci_cont")),
                            "the speech models of pocketsphinx-en-us and pocketsphinx-testdata");
    }

    void init() { m_home = std::make_unique<InstalledSpeechModel::DataRoot>(); }
    void cleanup() { m_home.reset(); }

    void theWholeModelsAreAccepted_data()
    {
        QTest::addColumn<Model>("model");
        QTest::newRow("packaged English") << Model::Packaged;
        QTest::newRow("continuous") << Model::Continuous;
        QTest::newRow("DMP language model") << Model::Dmp;
    }
    void theWholeModelsAreAccepted()
    {
        QFETCH(Model, model);
        QVERIFY(!installModel(m_home->path(), QStringLiteral("es-ES"), model).isEmpty());
        const SpeechModels::Files files = *SpeechModels::filesFor(QStringLiteral("es-ES"));
        QCOMPARE(SpeechModelLayout::fault(files), std::nullopt);
        SpeechModelCheck check = checkWithoutTrials();
        const qint64 readBefore = bytesReadSoFar();
        QCOMPARE(check.problemInFiles(files), std::nullopt);
        // The headers of a model of 33 MB: it is looked at on the way to a recording.
        const qint64 read = bytesReadSoFar() - readBefore;
        QVERIFY2(read < 256 * 1024, qPrintable(QString::number(read)));
    }

    // The speech library takes a binary file's tables where its header's counts put them: a file cut short loads,
    // and the decoding ends the process when it reaches the missing part. Each is refused before any trial, the
    // file named, by reading its headers only.
    void aCutFileIsRefusedNamingIt_data()
    {
        QTest::addColumn<Model>("model");
        QTest::addColumn<QString>("file");
        QTest::addColumn<qint64>("kept"); // bytes kept from its start; below 0, bytes cut from its end
        const auto cutAt = [](Model model, const QString &file, const QList<qint64> &points) {
            for (const qint64 kept : points) {
                const QString at = kept < 0 ? QString::number(-kept) + QStringLiteral(" from its end")
                                            : QStringLiteral("at ") + QString::number(kept);
                const char *kind = model == Model::Continuous ? "continuous " : model == Model::Dmp ? "DMP " : "";
                QTest::addRow("%s%s %s", kind, qPrintable(file), qPrintable(at)) << model << file << kept;
            }
        };
        // In the header, in its counts, halfway through its tables, one byte short.
        cutAt(Model::Packaged, QStringLiteral("hmm/mdef"), {10, 1000, 1080, 1479588, -1});
        cutAt(Model::Packaged, QStringLiteral("hmm/means"), {10, 60, 419366, -4, -1});
        cutAt(Model::Packaged, QStringLiteral("hmm/variances"), {44, 419366});
        cutAt(Model::Packaged, QStringLiteral("hmm/transition_matrices"), {44, 1040, -1});
        // The senone dump cut as it was found, at half its length.
        cutAt(Model::Packaged, QStringLiteral("hmm/sendump"), {10, 300, 640, 984512, -1});
        cutAt(Model::Packaged, QStringLiteral("language.lm.bin"), {10, 30, 13557192, 26495315, -1});
        cutAt(Model::Continuous, QStringLiteral("hmm/mixture_weights"), {10, 236, -1});
        cutAt(Model::Continuous, QStringLiteral("hmm/means"), {7990});
        cutAt(Model::Dmp, QStringLiteral("language.lm.bin"), {10, 30, 96, -1});
    }
    void aCutFileIsRefusedNamingIt()
    {
        QFETCH(Model, model);
        QFETCH(QString, file);
        QFETCH(qint64, kept);
        const QString folder = installModel(m_home->path(), QStringLiteral("es-ES"), model);
        QVERIFY(!folder.isEmpty());
        QFile cut(InstalledSpeechModel::ownCopy(folder, file));
        QVERIFY(cut.resize(kept < 0 ? cut.size() + kept : kept));
        const SpeechModels::Files files = *SpeechModels::filesFor(QStringLiteral("es-ES"));

        SpeechModelCheck check = checkWithoutTrials();
        const qint64 readBefore = bytesReadSoFar();
        const std::optional<SpeechModelCheck::Verdict> verdict = check.check(files);
        const qint64 read = bytesReadSoFar() - readBefore;
        QVERIFY(verdict && !verdict->loads);
        QCOMPARE(check.trialsRun(), 0);
        QVERIFY2(verdict->problem.startsWith(file + QStringLiteral(" is cut short")), qPrintable(verdict->problem));
        QCOMPARE(check.knownProblem(files), std::optional(verdict->problem));
        // Headers and the lengths between tables: a few pieces of each file, never its tables.
        QVERIFY2(read < 1024 * 1024, qPrintable(QString::number(read)));
    }

    // A count in a header that does not match the file or the other files: the
    // tables are not where the library would take them.
    void aHeaderThatLiesIsRefused_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<qint32>("count");
        QTest::addColumn<QString>("told"); // a file the refusal names
        const QString mdef = QStringLiteral("hmm/mdef");
        const QString language = QStringLiteral("language.lm.bin");
        // The binary definition's counts start at 1064: base phones, phones, emitting states, base senones,
        // senones, transition matrices.
        QTest::newRow("mdef: more phones") << mdef << qint64(1068) << qint32(200000) << mdef;
        QTest::newRow("mdef: more senones") << mdef << qint64(1080) << qint32(6000) << mdef;
        QTest::newRow("mdef: fewer transition matrices") << mdef << qint64(1084) << qint32(41) << mdef;
        // The means' dimensions after their 40-byte header and byte-order marker: codebooks, streams, densities.
        QTest::newRow("means: more densities")
            << QStringLiteral("hmm/means") << qint64(52) << qint32(256) << QStringLiteral("hmm/means");
        QTest::newRow("transition matrices: one more") << QStringLiteral("hmm/transition_matrices") << qint64(44)
                                                       << qint32(43) << QStringLiteral("hmm/transition_matrices");
        // The senone dump's table: rows at 632, columns at 636.
        QTest::newRow("sendump: fewer rows")
            << QStringLiteral("hmm/sendump") << qint64(632) << qint32(64) << QStringLiteral("hmm/means");
        QTest::newRow("sendump: fewer columns")
            << QStringLiteral("hmm/sendump") << qint64(636) << qint32(5000) << QStringLiteral("hmm/sendump");
        // The trie's counts after its 19-byte header and the order: unigrams, bigrams, trigrams.
        QTest::newRow("language model: one more word") << language << qint64(20) << qint32(72548) << language;
        QTest::newRow("language model: a trigram less") << language << qint64(28) << qint32(1669624) << language;
    }
    void aHeaderThatLiesIsRefused()
    {
        QFETCH(QString, file);
        QFETCH(qint64, offset);
        QFETCH(qint32, count);
        QFETCH(QString, told);
        const QString folder = installModel(m_home->path(), QStringLiteral("es-ES"), Model::Packaged);
        QVERIFY(!folder.isEmpty());
        QFile changed(InstalledSpeechModel::ownCopy(folder, file));
        QVERIFY(changed.open(QIODevice::ReadWrite) && changed.seek(offset));
        char raw[4];
        qToLittleEndian(count, raw);
        QCOMPARE(changed.write(raw, 4), qint64(4));
        changed.close();

        const auto [verdict, trials] = spanishModelChecked();
        QVERIFY(verdict && !verdict->loads);
        QCOMPARE(trials, 0);
        QVERIFY2(verdict->problem.contains(told), qPrintable(verdict->problem));
    }

    // Counts far past any file's length, or past what 64 bits hold once added or halved: the reading holds
    // them at a bound before any arithmetic (a wrapped sum would be undefined, and a negative length would
    // pass for a short one), and the file is refused, named.
    void aCountPastAnyFileIsRefused_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        const QByteArray most = QByteArray::number(std::numeric_limits<qint64>::max());
        const auto sendump = [](const QByteArrayList &strings) {
            QByteArray bytes;
            const auto add = [&bytes](const QByteArray &text) {
                char length[4];
                qToLittleEndian(qint32(text.size() + 1), length);
                bytes += QByteArray(length, 4) + text + '\0';
            };
            add("senone dump");
            add("quantised mixture weights");
            for (const QByteArray &string : strings)
                add(string);
            bytes += QByteArray(4, '\0') + QByteArray(4096, '\x11');
            return bytes;
        };
        const QString dump = QStringLiteral("hmm/sendump");
        QTest::newRow("sendump: senones, 4-bit clusters")
            << dump
            << sendump({"feature_count 1", "mixture_count 256", "model_count " + most, "cluster_count 15",
                        "cluster_bits 4"});
        QTest::newRow("sendump: senones, 8-bit clusters")
            << dump << sendump({"feature_count 1", "mixture_count 256", "model_count " + most, "cluster_count 16"});
        QTest::newRow("sendump: every count") << dump
                                              << sendump({"feature_count " + most, "mixture_count " + most,
                                                          "model_count " + most, "cluster_count 15", "cluster_bits 4"});
        QTest::newRow("text mdef: base phones")
            << QStringLiteral("hmm/mdef")
            << QByteArray("0.3\nn_base " + most + "\nn_tri " + most
                          + "\nn_state_map 4\nn_tied_state 2\nn_tied_ci_state 1\nn_tied_tmat 1\n");
    }
    void aCountPastAnyFileIsRefused()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        const QString folder = installModel(m_home->path(), QStringLiteral("es-ES"), Model::Packaged);
        QVERIFY(!folder.isEmpty());
        QFile changed(InstalledSpeechModel::ownCopy(folder, file));
        QVERIFY(changed.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(changed.write(content), qint64(content.size()));
        changed.close();

        const auto [verdict, trials] = spanishModelChecked();
        QVERIFY(verdict && !verdict->loads);
        QCOMPARE(trials, 0);
        QVERIFY2(verdict->problem.startsWith(file), qPrintable(verdict->problem));
    }

    // Far larger than a model's file can be: refused as such at once, from
    // what the file is, before anything reads it (a dictionary of four
    // gigabytes would keep the checks reading).
    void aFileTooLargeIsRefusedBeforeItIsRead_data()
    {
        QTest::addColumn<QString>("file");
        for (const char *file : {"dictionary.dict", "language.lm.bin", "hmm/mdef", "hmm/means", "hmm/sendump"})
            QTest::newRow(file) << QString::fromLatin1(file);
    }
    void aFileTooLargeIsRefusedBeforeItIsRead()
    {
        QFETCH(QString, file);
        const QString folder = installModel(m_home->path(), QStringLiteral("es-ES"), Model::Packaged);
        QVERIFY(!folder.isEmpty());
        const QString path = folder + u'/' + file;
        QVERIFY(QFile::remove(path));
        QFile huge(path);
        const qint64 size = qint64(4) << 30;
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(size)); // sparse: nothing is written
        huge.close();

        SpeechModelCheck check = checkWithoutTrials();
        const qint64 readBefore = bytesReadSoFar();
        const std::optional<SpeechModelCheck::Verdict> verdict =
            check.check(*SpeechModels::filesFor(QStringLiteral("es-ES")));
        const qint64 read = bytesReadSoFar() - readBefore;
        QVERIFY(verdict && !verdict->loads);
        QCOMPARE(verdict->problem,
                 qtTrId("transcription.speechModel.tooLarge").arg(file, QLocale().formattedDataSize(size)));
        QCOMPARE(check.trialsRun(), 0);
        QVERIFY2(read < 64 * 1024, qPrintable(QString::number(read)));
    }

private:
    std::unique_ptr<InstalledSpeechModel::DataRoot> m_home;
};

QTEST_GUILESS_MAIN(TestSpeechModelFiles)
#include "tst_speechmodelfiles.moc"
