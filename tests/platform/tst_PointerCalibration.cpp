/*
 * Checks the pointer calibration against a made-up touch device whose readings are a known linear
 * function of the screen point, so each fitted map, stored file and read-back can be compared with
 * exact numbers. Each test gets a fresh TempRoot, under which the path from calibrationFile() is
 * resolved, and both naming variables are unset first. The helpers build PointerCalibrationData
 * from the five targets of kScreen and readings derived from them. calibrate() fits a map and
 * writes the file, a newly constructed PointerCalibration reads that file, and readCalibration()
 * reads it again on an existing object. Warnings are matched with ignoreMessage or collected
 * through LogCapture.
 */
#include "platform/PointerCalibration.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NotAFile.h"
#include "tests/support/StuckFifo.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/WithoutFileOverride.h"

#include <QtTest>

#include <cmath>
#include <memory>

namespace {

using Data = PointerCalibrationData;

// The five targets of an 800x480 screen, in location order.
const QPoint kScreen[Data::LocationCount] = {{40, 40}, {40, 440}, {760, 440}, {760, 40}, {400, 240}};

// A touch device that reports x = 4*X + 100 and y = 5*Y + 200 for screen point (X, Y).
QPoint device(const QPoint& screen)
{
    // For the first target (40, 40) this gives (260, 400); for the last, (400, 240), it gives
    // (1700, 1400).
    return QPoint(4 * screen.x() + 100, 5 * screen.y() + 200);
}

Data calibrationData()
{
    Data data;
    // Both arrays are filled index by index, so devPoints[i] is the reading for screenPoints[i],
    // and the map fitted from them is the exact inverse of device().
    for (int i = 0; i < Data::LocationCount; ++i) {
        data.screenPoints[i] = kScreen[i];
        data.devPoints[i] = device(kScreen[i]);
    }
    return data;
}

// Corners with the given diagonal lengths: the top left to bottom right one
// along y = 100, the other along y = 400; the centre between them.
Data withDiagonals(int d1, int d2)
{
    // Starting from calibrationData keeps the screen targets those of kScreen; only the readings
    // change. Each diagonal joins two points with the same y, so its length is just the x
    // difference: d1 from (100, 100) to (100 + d1, 100), d2 from (100, 400) to (100 + d2, 400).
    Data data = calibrationData();
    data.devPoints[Data::TopLeft] = QPoint(100, 100);
    data.devPoints[Data::BottomRight] = QPoint(100 + d1, 100);
    data.devPoints[Data::BottomLeft] = QPoint(100, 400);
    data.devPoints[Data::TopRight] = QPoint(100 + d2, 400);
    // The centre sits at y = 250, halfway between the two lines, and at the middle of the first
    // diagonal; with d1 = 900 that is (550, 250).
    data.devPoints[Data::Center] = QPoint(100 + d1 / 2, 250);
    return data;
}

QByteArray fileContent(const QString& path)
{
    QFile file(path);
    // A missing or unopenable file gives an empty array, which compares unequal to any expected
    // content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    // QVERIFY returns from this helper only, so after a failed open the write is skipped, the
    // caller goes on, and its later checks fail instead.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

class TestPointerCalibration : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void diagonalsAgreeWithinAFiftiethOfTheirMean_data();
    void diagonalsAgreeWithinAFiftiethOfTheirMean();
    void degenerateTouchesAreNotWellSpread_data();
    void degenerateTouchesAreNotWellSpread();
    void fileIsNamedByEnvironmentUnderTheRoot_data();
    void fileIsNamedByEnvironmentUnderTheRoot();
    void calibrationFitsMapsAndIsStored();
    void storedCalibrationIsReadBack_data();
    void storedCalibrationIsReadBack();
    void malformedFileKeepsCalibration_data();
    void malformedFileKeepsCalibration();
    void notAFileIsIgnoredWithoutWaiting_data();
    void notAFileIsIgnoredWithoutWaiting();
    void linkToWhatIsNotAFileIsNotWrittenThrough_data();
    void linkToWhatIsNotAFileIsNotWrittenThrough();
    void fileThatCannotBeReadIsLoggedSo();
    void linkThatLeadsNowhereIsLoggedAsSuch_data();
    void linkThatLeadsNowhereIsLoggedAsSuch();
    void fileMappingTouchesOutOfRangeIsRefused_data();
    void fileMappingTouchesOutOfRangeIsRefused();
    void everyCalibrationOfTheScreenLoads_data();
    void everyCalibrationOfTheScreenLoads();
    void calibrationReadBackThroughScreenPointsRestoresIt();
    void pointsDefiningNoMapAreRefused();

private:
    // Created in init and deleted in cleanup, once for every test function and data row.
    TempRoot* m_root = nullptr;
};

void TestPointerCalibration::init()
{
    // Both variables are cleared so each test starts from the default file name; a value left by
    // fileIsNamedByEnvironmentUnderTheRoot would otherwise move the file.
    qunsetenv("POINTERCAL_FILE");
    qunsetenv("TSLIB_CALIBFILE");
    m_root = new TempRoot;
    m_root->file("/etc/x");
}

void TestPointerCalibration::cleanup()
{
    delete m_root;
    m_root = nullptr;
}

void TestPointerCalibration::diagonalsAgreeWithinAFiftiethOfTheirMean_data()
{
    QTest::addColumn<int>("d1");
    QTest::addColumn<int>("d2");
    QTest::addColumn<bool>("agree");
    // mean 910, tolerance 18: 892..928
    QTest::newRow("900 and 920") << 900 << 920 << true;
    // mean 900, tolerance 18: 882..918
    QTest::newRow("880 and 920") << 880 << 920 << false;
    // mean 705, tolerance 14 (705 / 50 cut down): each length is 5 away, so they agree.
    QTest::newRow("700 and 710") << 700 << 710 << true;
    // mean 720, tolerance 14: each length is 20 away, past it.
    QTest::newRow("700 and 740") << 700 << 740 << false;
    // mean 725, tolerance 14: 711..739, both ends inclusive
    QTest::newRow("711 and 739 at the bounds") << 711 << 739 << true;
    // Equal lengths both sit on the mean, so any such pair agrees.
    QTest::newRow("equal") << 823 << 823 << true;
}

void TestPointerCalibration::diagonalsAgreeWithinAFiftiethOfTheirMean()
{
    QFETCH(int, d1);
    QFETCH(int, d2);
    QFETCH(bool, agree);
    QCOMPARE(withDiagonals(d1, d2).diagonalsAgree(), agree);
}

void TestPointerCalibration::degenerateTouchesAreNotWellSpread_data()
{
    QTest::addColumn<QVector<QPoint>>("points");
    QTest::addColumn<bool>("agree");
    QTest::addColumn<bool>("spread");
    // Copies the five readings of a Data in array order, the same order the test body copies them
    // back into devPoints.
    auto points = [](const Data& data) {
        return QVector<QPoint>(data.devPoints, data.devPoints + Data::LocationCount);
    };
    const QPoint spot(500, 500);
    // Both diagonals are zero long, so they agree, yet nothing is spread: agreeing diagonals alone
    // do not make the touches usable.
    QTest::newRow("five taps on one spot") << QVector<QPoint>(5, spot) << true << false;
    QTest::newRow("a real screen") << points(calibrationData()) << true << true;
    Data twoOnOne = calibrationData();
    // Only the centre reading moves, to 10 units from the top left one; the corners stay, so the
    // diagonals still agree.
    twoOnOne.devPoints[Data::Center] = twoOnOne.devPoints[Data::TopLeft] + QPoint(10, 10);
    QTest::newRow("centre on a corner") << points(twoOnOne) << true << false;
    // Diagonals of 150 are equal but short, and the row expects them not to count as spread.
    QTest::newRow("short diagonals") << points(withDiagonals(150, 150)) << true << false;
    // All five on one line with equal diagonals and 100 units between them.
    QTest::newRow("corners on one line")
        << QVector<QPoint>{{100, 100}, {200, 100}, {600, 100}, {700, 100}, {400, 100}} << true << false;
}

void TestPointerCalibration::degenerateTouchesAreNotWellSpread()
{
    QFETCH(QVector<QPoint>, points);
    QFETCH(bool, agree);
    QFETCH(bool, spread);
    Data data = calibrationData();
    // Only the readings are overwritten; the screen targets stay those of kScreen.
    std::copy(points.cbegin(), points.cend(), data.devPoints);
    QCOMPARE(data.diagonalsAgree(), agree);
    QCOMPARE(data.isWellSpread(), spread);
}

void TestPointerCalibration::fileIsNamedByEnvironmentUnderTheRoot_data()
{
    QTest::addColumn<QByteArray>("pointercal");
    QTest::addColumn<QByteArray>("tslib");
    QTest::addColumn<QString>("expected");
    QTest::newRow("default") << QByteArray() << QByteArray() << "/etc/pointercal";
    QTest::newRow("tslib") << QByteArray() << QByteArray("/mnt/etc/pointercal") << "/mnt/etc/pointercal";
    // When both variables are set, POINTERCAL_FILE wins over TSLIB_CALIBFILE.
    QTest::newRow("pointercal first") << QByteArray("/mnt/etc/a") << QByteArray("/mnt/etc/b") << "/mnt/etc/a";
}

void TestPointerCalibration::fileIsNamedByEnvironmentUnderTheRoot()
{
    QFETCH(QByteArray, pointercal);
    QFETCH(QByteArray, tslib);
    QFETCH(QString, expected);
    // An empty column leaves its variable unset, as init left it.
    if (!pointercal.isEmpty())
        qputenv("POINTERCAL_FILE", pointercal);
    if (!tslib.isEmpty())
        qputenv("TSLIB_CALIBFILE", tslib);
    // The named path is placed under the temporary root, so /etc/pointercal becomes
    // <root>/etc/pointercal.
    QCOMPARE(PointerCalibration::calibrationFile(), m_root->path() + expected);
}

void TestPointerCalibration::calibrationFitsMapsAndIsStored()
{
    PointerCalibration calibration;
    // With no file under the root, a new object holds no map and passes points through unchanged.
    QVERIFY(calibration.isIdentity());
    QCOMPARE(calibration.transform(QPoint(123, 456)), QPoint(123, 456));

    const Data data = calibrationData();
    QVERIFY(calibration.calibrate(&data));
    QVERIFY(!calibration.isIdentity());
    // screen x = (x - 100) / 4, screen y = (y - 200) / 5, in 1/65536 units.
    QCOMPARE(fileContent(m_root->path() + "/etc/pointercal"), QByteArray("16384 0 -1638400 0 13107 -2621440 65536\n"));
    // (799, 479) arrives as (3296, 2595); with 13107 its y works out to 31391225 / 65536, about
    // 478.99, so this check needs the result taken to the nearest whole point.
    for (const QPoint& screen : {QPoint(0, 0), QPoint(40, 440), QPoint(799, 479), QPoint(400, 240)})
        QCOMPARE(calibration.transform(device(screen)), screen);
}

void TestPointerCalibration::storedCalibrationIsReadBack_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("seven numbers") << QByteArray("16384 0 -1638400 0 13107 -2621440 65536\n");
    // The two extra numbers after the seventh must not stop the read.
    QTest::newRow("with tslib's screen size") << QByteArray("16384 0 -1638400 0 13107 -2621440 65536 800 480\n");
}

void TestPointerCalibration::storedCalibrationIsReadBack()
{
    QFETCH(QByteArray, content);
    writeFile(m_root->path() + "/etc/pointercal", content);
    PointerCalibration calibration;
    // (760, 40) arrives as (3140, 400); x maps back to exactly 760 and y to about 39.999.
    QCOMPARE(calibration.transform(device(QPoint(760, 40))), QPoint(760, 40));
}

void TestPointerCalibration::malformedFileKeepsCalibration_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("six numbers") << QByteArray("1 0 0 0 1 0");
    QTest::newRow("words") << QByteArray("calibrated: yes");
    // Seven numbers, but with a divisor of zero; the row expects it refused like the malformed
    // ones.
    QTest::newRow("zero scale") << QByteArray("1 0 0 0 1 0 0");
}

void TestPointerCalibration::malformedFileKeepsCalibration()
{
    QFETCH(QByteArray, content);
    const QString path = m_root->path() + "/etc/pointercal";
    // A first map that doubles both axes with divisor 1, so (5, 7) maps to (10, 14) and any loss
    // of that map would show.
    writeFile(path, "2 0 0 0 2 0 1");
    PointerCalibration calibration;
    QCOMPARE(calibration.transform(QPoint(5, 7)), QPoint(10, 14));

    writeFile(path, content);
    // The same warning is expected for every row, the zero divisor included.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is not seven numbers"));
    QVERIFY(!calibration.readCalibration());
    // A failed read leaves the earlier map in force rather than resetting to the identity.
    QCOMPARE(calibration.transform(QPoint(5, 7)), QPoint(10, 14));
}

void TestPointerCalibration::notAFileIsIgnoredWithoutWaiting_data()
{
    NotAFile::addRows();
}

void TestPointerCalibration::notAFileIsIgnoredWithoutWaiting()
{
    QFETCH(NotAFile::Kind, kind);
    const QString path = m_root->path() + "/etc/pointercal";
    writeFile(path, "2 0 0 0 2 0 1");
    PointerCalibration calibration;
    // The regular file is removed once its map is loaded, and an entry of the row's kind that is
    // not a regular file takes its name.
    QVERIFY(QFile::remove(path));
    const NotAFile planted(kind, path);
    QVERIFY(planted.isValid());

    LogCapture log(QStringLiteral("platform.debug=false"));
    QElapsedTimer taken;
    taken.start();
    // At the start of both programs, before their event loops run.
    const PointerCalibration atStart;
    QVERIFY(!calibration.readCalibration());
    // The elapsed time must stay under half of planted.releaseAfterMs(), so neither the
    // constructor nor readCalibration may have waited on the entry.
    QVERIFY2(taken.elapsed() < planted.releaseAfterMs() / 2, qPrintable(QString::number(taken.elapsed())));
    QVERIFY(atStart.isIdentity());
    QCOMPARE(calibration.transform(QPoint(5, 7)), QPoint(10, 14));
    const QString line = "Pointer calibration file " + path + " is not a regular file; ignored";
    // One line comes from constructing atStart and one from readCalibration.
    QCOMPARE(log.lines(), QStringList({line, line}));
}

void TestPointerCalibration::linkToWhatIsNotAFileIsNotWrittenThrough_data()
{
    QTest::addColumn<bool>("missing");   // else a FIFO
    QTest::newRow("link to a FIFO") << false;
    QTest::newRow("link to a missing path") << true;
}

void TestPointerCalibration::linkToWhatIsNotAFileIsNotWrittenThrough()
{
    QFETCH(bool, missing);
    // The new file would be renamed over what the link names, or create it.
    const QString path = m_root->path() + "/etc/pointercal";
    // A missing target lies in a folder that does not exist, so a write through the link would
    // have to create /mnt.
    const QString target = m_root->path() + (missing ? "/mnt/etc/pointercal" : "/fifo");
    std::unique_ptr<StuckFifo> fifo;
    if (!missing) {
        fifo.reset(new StuckFifo(target, 1000));
        QVERIFY(fifo->isValid());
    }
    QVERIFY(QFile::link(target, path));

    PointerCalibration calibration;
    const Data data = calibrationData();
    const QString refusal = missing ? "links to " + target + ", which does not exist"
                                    : QString("links to what is not a regular file");
    QTest::ignoreMessage(QtWarningMsg, qPrintable("Pointer calibration file " + path + " " + refusal + "; not written"));
    // calibrate still succeeds: the fitted map is used in memory although the file is not written.
    QVERIFY(calibration.calibrate(&data));
    // In force until restart.
    QCOMPARE(calibration.transform(device(QPoint(760, 40))), QPoint(760, 40));
    if (missing)
        QVERIFY(!QFileInfo::exists(m_root->path() + "/mnt"));
    else
        QVERIFY(NotAFile::isAt(NotAFile::Fifo, target));
    // The link itself is neither replaced nor removed.
    QVERIFY(QFileInfo(path).isSymLink());
}

void TestPointerCalibration::fileThatCannotBeReadIsLoggedSo()
{
    const QString path = m_root->path() + "/etc/pointercal";
    writeFile(path, "2 0 0 0 2 0 1");
    // Clearing every permission bit makes the file unreadable only once root's override is dropped
    // below.
    QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
    const WithoutFileOverride asKeypadUser;
    QVERIFY(asKeypadUser.isValid());

    LogCapture log(QStringLiteral("platform.debug=true"));
    const PointerCalibration calibration;
    QVERIFY(calibration.isIdentity());
    // Exactly one line is logged, and the object stays at the identity map.
    QCOMPARE(log.lines(), QStringList("Pointer calibration file " + path + " cannot be read; ignored"));
}

void TestPointerCalibration::linkThatLeadsNowhereIsLoggedAsSuch_data()
{
    QTest::addColumn<QString>("target");   // relative to the link's folder
    QTest::addColumn<QString>("reason");   // <root> stands for the root
    QTest::newRow("dangling") << "gone/pointercal" << "links to <root>/etc/gone/pointercal, which does not exist";
    QTest::newRow("loop") << "pointercal" << "is a link that loops";
}

void TestPointerCalibration::linkThatLeadsNowhereIsLoggedAsSuch()
{
    QFETCH(QString, target);
    QFETCH(QString, reason);
    // Not the "no calibration yet" of a new board: someone put the link there.
    const QString path = m_root->path() + "/etc/pointercal";
    // The folder is made first because nothing else has created it under the fresh root.
    QVERIFY(QDir().mkpath(m_root->path() + "/etc"));
    // Relative targets resolve against the link's folder: gone/pointercal becomes
    // <root>/etc/gone/pointercal, and pointercal names the link itself, making a loop.
    QVERIFY(QFile::link(target, path));

    LogCapture log(QStringLiteral("platform.debug=true"));
    const PointerCalibration calibration;
    QVERIFY(calibration.isIdentity());
    QCOMPARE(log.lines(),
             QStringList("Pointer calibration file " + path + " " + reason.replace("<root>", m_root->path()) + "; ignored"));
}

void TestPointerCalibration::fileMappingTouchesOutOfRangeIsRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    // Each row is seven whole numbers that parse, yet mapping some touch with them would overflow
    // an int.
    QTest::newRow("largest factor") << QByteArray("2147483647 0 0 0 65536 0 1");
    QTest::newRow("smallest factor, on y") << QByteArray("65536 0 0 0 -2147483648 0 1");
    // The cross factor multiplies y: at y = 65535, 2147483647 * 65535 is far beyond any int.
    QTest::newRow("cross factor") << QByteArray("65536 2147483647 0 0 65536 0 65536");
    // With factor 1 and divisor 1, a touch at x = 65535 gives 2147418113 + 65535 = 2147483648, one
    // past the largest int.
    QTest::newRow("offset past the edge") << QByteArray("1 0 2147418113 0 1 0 1");
}

void TestPointerCalibration::fileMappingTouchesOutOfRangeIsRefused()
{
    QFETCH(QByteArray, content);
    writeFile(m_root->path() + "/etc/pointercal", content);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("maps touches beyond any screen position; ignored"));
    PointerCalibration calibration;
    QVERIFY(calibration.isIdentity());
    // (65535, 65535) passes through unchanged, so no part of the refused map was taken.
    QCOMPARE(calibration.transform(QPoint(65535, 65535)), QPoint(65535, 65535));
}

void TestPointerCalibration::everyCalibrationOfTheScreenLoads_data()
{
    // The touch device: x = ax*X + bx*Y + cx, y = ay*X + by*Y + cy for
    // screen point (X, Y).
    QTest::addColumn<double>("ax");
    QTest::addColumn<double>("bx");
    QTest::addColumn<double>("cx");
    QTest::addColumn<double>("ay");
    QTest::addColumn<double>("by");
    QTest::addColumn<double>("cy");
    QTest::newRow("12-bit panel") << 4.5 << 0.0 << 200.0 << 0.0 << 7.5 << 300.0;
    // At (799, 479) this gives (65519, 65265), near the top of 16 bits.
    QTest::newRow("16-bit panel, full range") << 81.0 << 0.0 << 800.0 << 0.0 << 135.0 << 600.0;
    QTest::newRow("mirrored") << -5.0 << 0.0 << 4000.0 << 0.0 << -8.0 << 3900.0;
    // x follows the screen's Y and y its X, so the fitted map must carry its weight in the cross
    // factors.
    QTest::newRow("axes swapped") << 0.0 << 8.0 << 100.0 << 5.0 << 0.0 << 150.0;
    QTest::newRow("turned a little") << 4.9 << 0.3 << 50.0 << -0.2 << 8.1 << 90.0;
    // The readings span only 216 by 200 units across the targets, e.g. x runs from 22 to 238.
    QTest::newRow("least spread a calibration takes") << 0.3 << 0.0 << 10.0 << 0.0 << 0.5 << 20.0;
    QTest::newRow("far from the origin") << 3.0 << 0.0 << 20000.0 << 0.0 << 3.0 << 20000.0;
}

void TestPointerCalibration::everyCalibrationOfTheScreenLoads()
{
    QFETCH(double, ax);
    QFETCH(double, bx);
    QFETCH(double, cx);
    QFETCH(double, ay);
    QFETCH(double, by);
    QFETCH(double, cy);
    auto touch = [&](const QPoint& screen) {
        // Rounded to the nearest whole reading, as a device would report it.
        return QPoint(int(std::lround(ax * screen.x() + bx * screen.y() + cx)),
                      int(std::lround(ay * screen.x() + by * screen.y() + cy)));
    };
    Data data;
    for (int i = 0; i < Data::LocationCount; ++i) {
        data.screenPoints[i] = kScreen[i];
        data.devPoints[i] = touch(kScreen[i]);
    }
    // The row's data must itself pass both checks, so that a failure below points at the stored
    // and loaded map.
    QVERIFY(data.isWellSpread() && data.diagonalsAgree());
    // A temporary object fits the map and writes the file; the map checked below comes only from
    // reading that file back.
    QVERIFY(PointerCalibration().calibrate(&data));

    PointerCalibration loaded;
    // On failure the file's contents are printed.
    QVERIFY2(!loaded.isIdentity(), fileContent(m_root->path() + "/etc/pointercal").constData());
    for (const QPoint& screen : {QPoint(0, 0), QPoint(40, 440), QPoint(799, 479), QPoint(400, 240)}) {
        const QPoint mapped = loaded.transform(touch(screen));
        // Up to 2 units off in x and y together, allowing for rounding in the touches and in the
        // stored whole numbers.
        QVERIFY2((mapped - screen).manhattanLength() <= 2, qPrintable(QString("%1,%2").arg(mapped.x()).arg(mapped.y())));
    }
}

void TestPointerCalibration::calibrationReadBackThroughScreenPointsRestoresIt()
{
    PointerCalibration calibration;
    const Data data = calibrationData();
    QVERIFY(calibration.calibrate(&data));

    Data current;
    // Only the targets are given; getCalibration fills devPoints with the readings the current map
    // expects at them.
    std::copy(std::begin(kScreen), std::end(kScreen), current.screenPoints);
    calibration.getCalibration(&current);
    for (int i = 0; i < Data::LocationCount; ++i)
        QCOMPARE(current.devPoints[i], device(kScreen[i]));

    calibration.clearCalibration();
    QVERIFY(calibration.isIdentity());
    // After clearCalibration, even a point far outside the screen passes through unchanged.
    QCOMPARE(calibration.transform(QPoint(900, 1400)), QPoint(900, 1400));
    // Refitting from the recovered readings gives the same map, checked at points other than the
    // five targets.
    QVERIFY(calibration.calibrate(&current));
    for (const QPoint& screen : {QPoint(10, 20), QPoint(400, 240), QPoint(790, 470)})
        QCOMPARE(calibration.transform(device(screen)), screen);
}

void TestPointerCalibration::pointsDefiningNoMapAreRefused()
{
    PointerCalibration calibration;
    Data data = calibrationData();
    // All five readings on one spot leave no map to fit.
    for (QPoint& point : data.devPoints)
        point = QPoint(500, 500);
    QTest::ignoreMessage(QtWarningMsg, "Calibration refused: the touch points define no map");
    QVERIFY(!calibration.calibrate(&data));
    QVERIFY(calibration.isIdentity());
    // A refused calibration writes no file.
    QVERIFY(!QFile::exists(m_root->path() + "/etc/pointercal"));
}

KEYPAD_TEST_GUILESS_MAIN(TestPointerCalibration)
#include "tst_PointerCalibration.moc"
