#include "tests/support/Slowness.h"
#include "tests/support/TestRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

// Nothing the factory tool shows follows the resolution the screen reports
// (the board's frame buffer reports what its driver says): the tests that
// picture its screens (its start-up form and pattern, the calibration's
// targets), run on a screen of 800 x 480 told as 51 and as 203 dots per
// inch, leave the same pictures.
class TestAnvilResolutions : public QObject
{
    Q_OBJECT

private slots:
    void picturesAreTheSameAtEveryResolution();
};

namespace {

// The test functions of this program that save pictures of the tool's
// screens into the folder they run in.
const char* const kPicturing[][2] = {{"anvil", "startupAnswersPatternThenReady"},
                                     {"AnvilCalibrate", "dialogForm"}};

// Runs the picturing functions in folder on a vnc screen of mm millimetres;
// whether each passed.
bool picture(const QString& folder, const QString& mm)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("vnc:size=800x480:port=0:mmsize=") + mm);
    for (const char* name : {"KEYPAD_ROOT", "HOME", "XDG_CONFIG_HOME"})
        env.insert(QLatin1String(name), QDir(folder).filePath(QStringLiteral("root")));
    for (const auto& test : kPicturing) {
        QProcess run;
        run.setProcessEnvironment(env);
        run.setWorkingDirectory(folder);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(), {QLatin1String(test[0]), QLatin1String(test[1])});
        if (!run.waitForFinished(testWait(60000)) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) {
            qWarning("%s", run.readAll().constData());
            return false;
        }
    }
    return true;
}

} // namespace

void TestAnvilResolutions::picturesAreTheSameAtEveryResolution()
{
    QTemporaryDir low;
    QTemporaryDir high;
    QVERIFY(low.isValid() && high.isValid());
    QVERIFY(picture(low.path(), QStringLiteral("398x239")));
    QVERIFY(picture(high.path(), QStringLiteral("100x60")));

    const QStringList files = QDir(low.path()).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    QCOMPARE(files.size(), 4);
    QCOMPARE(QDir(high.path()).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name), files);
    QStringList differing;
    for (const QString& file : files) {
        const QImage a = QImage(QDir(low.path()).filePath(file)).convertToFormat(QImage::Format_RGB32);
        const QImage b = QImage(QDir(high.path()).filePath(file)).convertToFormat(QImage::Format_RGB32);
        QVERIFY2(!a.isNull(), qPrintable(file));
        if (a != b)
            differing << file;
    }
    QVERIFY2(differing.isEmpty(), qPrintable(differing.join(QLatin1String(", "))));
}

KEYPAD_TEST_GUILESS_MAIN(TestAnvilResolutions)
#include "tst_AnvilResolutions.moc"
