#include <QDir>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QtTest>

// scripts/screenshots as a developer runs it: every picture it leaves is an
// 800 x 480 image with something drawn on it, and the panels with troubles
// and with an alarm get a picture of every page the default panel does.
class TestScreenshots : public QObject
{
    Q_OBJECT

private slots:
    void everyPageIsPictured();
};

namespace {

// True when more than a small share of the pixels differ from the corner's
// colour: a page that drew nothing, or only its background, fails.
bool showsSomething(const QImage& image)
{
    const QRgb corner = image.pixel(0, 0);
    qint64 other = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            other += line[x] != corner;
    }
    return other > qint64(image.width()) * image.height() / 200;
}

} // namespace

void TestScreenshots::everyPageIsPictured()
{
    QDir out(QDir::current().filePath(QStringLiteral("screenshots")));
    QVERIFY(out.removeRecursively());

    QProcess script;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KESTREL_BUILD_DIR"), QStringLiteral(KESTREL_BUILD_DIR));
    env.insert(QStringLiteral("KESTREL_JOBS"), QStringLiteral("2"));
    script.setProcessEnvironment(env);
    script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    script.start(QStringLiteral(KESTREL_SOURCE_DIR "/scripts/screenshots"), {out.path()});
    QVERIFY(script.waitForFinished(240000));
    QCOMPARE(script.exitStatus(), QProcess::NormalExit);
    QCOMPARE(script.exitCode(), 0);

    const QStringList files = out.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    QSet<QString> plain, troubles, alarm;
    for (const QString& file : files) {
        const QImage image(out.filePath(file));
        QVERIFY2(!image.isNull(), qPrintable(file));
        QCOMPARE(image.size(), QSize(800, 480));
        QVERIFY2(showsSomething(image.convertToFormat(QImage::Format_RGB32)), qPrintable(file));
        QString page = file.chopped(4);
        if (page.endsWith(QLatin1String("-troubles")))
            troubles.insert(page.chopped(9));
        else if (page.endsWith(QLatin1String("-alarm")))
            alarm.insert(page.chopped(6));
        else
            plain.insert(page);
    }
    // The home page, a page of the stack, a popup, the side menu and the dialogs.
    for (const char* page : {"HomePageAClass", "CodePageClass", "AlertPage", "StatusPage", "SideMenu-installer",
                             "SideMenu-indicator-trouble",
                             "EULAViewClass", "FirmwareUpdatePageClass"})
        QVERIFY2(plain.contains(QLatin1String(page)), page);
    // A popup a page raises in one state only comes on top.
    QVERIFY(troubles.contains(plain));
    QVERIFY(alarm.contains(plain));
}

QTEST_GUILESS_MAIN(TestScreenshots)
#include "tst_Screenshots.moc"
