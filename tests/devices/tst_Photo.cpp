/*
 * Checks Photo objects made from files under the mapped card path: when they load and validate,
 * their thumbnails, and what they send to the page manager when set as background.
 * BackgroundManager stands in for the page manager and records each background as text next to the
 * alerts the stub already records. One FIFO test uses a timer to show that nothing blocks reading
 * a pipe. A final test checks the built-in default background.
 */
#include "devices/ui/DefaultBackground.h"
#include "devices/ui/Photo.h"
#include "platform/RootPath.h"
#include "tests/devices/PhotoTree.h"
#include "tests/support/StubPageManager.h"
#include "tests/support/StuckFifo.h"
#include "tests/support/TestRegistry.h"

#include <QElapsedTimer>
#include <QtTest>

namespace {

// Records the backgrounds the photos set.
class BackgroundManager : public StubPageManager
{
public:
    // Photos reach this manager without being handed it, so each test keeps one alive while
    // backgrounds are set.
    void setBackground(QPixmap background, bool stretch, bool isDefault) override
    {
        // Each call becomes one line; for example, a 200 by 100 stretched photo gives "200x100
        // stretch 1 default 0".
        backgrounds << QStringLiteral("%1x%2 stretch %3 default %4")
                           .arg(background.width())
                           .arg(background.height())
                           .arg(stretch)
                           .arg(isDefault);
    }

    QStringList backgrounds;
};

QString photoCard(const QString& name)
{
    // The on-device card path, mapped through RootPath.
    return RootPath::map(QStringLiteral("/media/card/") + name);
}

} // namespace

class TestPhoto : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void photoFromPathLoadsOnDemand();
    void backgroundIsStretchedAfterMessage();
    void unloadablePhotoSetsNoBackground();
    void fifoNamedLikePhotoIsInvalidAtOnce();
    void defaultBackgroundIsNotStretched();
};

void TestPhoto::initTestCase()
{
    Q_INIT_RESOURCE(resources);
}

void TestPhoto::photoFromPathLoadsOnDemand()
{
    BackgroundManager manager;
    Photo missing(photoCard("missing.jpg"));
    QVERIFY(!missing.isValid());
    QVERIFY(!missing.isEnabled());
    QVERIFY(missing.thumbnail().isNull());

    QVERIFY(FileBytes::write(photoCard("wide.jpg"), PhotoTree::picture(200, 100)));
    Photo photo(photoCard("wide.jpg"));
    QVERIFY(photo.isValid());
    QVERIFY(photo.isEnabled());
    // The thumbnail keeps the aspect ratio within 64 pixels: 200x100 gives 64x32.
    QCOMPARE(photo.thumbnail().size(), QSize(64, 32));
    QCOMPARE(photo.loadPixmap().size(), QSize(200, 100));

    // The photoCard now holds a picture too large to decode.
    QVERIFY(FileBytes::write(photoCard("wide.jpg"), PhotoTree::picture(2000, 1500)));
    // Loading again rereads the file; the oversized picture is refused and the photo becomes
    // invalid and disabled.
    QVERIFY(photo.loadPixmap().isNull());
    QVERIFY(!photo.isValid());
    QVERIFY(!photo.isEnabled());
}

void TestPhoto::backgroundIsStretchedAfterMessage()
{
    BackgroundManager manager;
    QVERIFY(FileBytes::write(photoCard("wide.jpg"), PhotoTree::picture(200, 100)));
    Photo photo(photoCard("wide.jpg"));
    // Calling by name also shows that setBackground is reachable through the meta-object.
    QVERIFY(QMetaObject::invokeMethod(&photo, "setBackground"));
    QCOMPARE(manager.alerts, QStringList("Loading background"));
    QCOMPARE(manager.backgrounds, QStringList("200x100 stretch 1 default 0"));
}

void TestPhoto::unloadablePhotoSetsNoBackground()
{
    BackgroundManager manager;
    QVERIFY(FileBytes::write(photoCard("wide.jpg"), PhotoTree::picture(200, 100)));
    Photo photo(photoCard("wide.jpg"));
    // The file is gone before the load, so the alert is still shown but no background is set.
    QVERIFY(QFile::remove(photoCard("wide.jpg")));
    photo.setBackground();
    QCOMPARE(manager.alerts, QStringList("Loading background"));
    QVERIFY(manager.backgrounds.isEmpty());
}

void TestPhoto::fifoNamedLikePhotoIsInvalidAtOnce()
{
    BackgroundManager manager;
    QVERIFY(FileBytes::write(photoCard("wide.jpg"), PhotoTree::picture(200, 100)));
    Photo photo(photoCard("wide.jpg"));
    QVERIFY(photo.isValid());

    // The photoCard now holds a FIFO under the photo's name, and another one
    // under a name of its own.
    QVERIFY(QFile::remove(photoCard("wide.jpg")));
    StuckFifo swapped(photoCard("wide.jpg"));
    StuckFifo fifo(photoCard("fifo.jpg"));
    QVERIFY(swapped.isValid() && fifo.isValid());
    QElapsedTimer clock;
    clock.start();
    QVERIFY(photo.loadPixmap().isNull());
    QVERIFY(!photo.isValid());
    Photo named(photoCard("fifo.jpg"));
    QVERIFY(!named.isValid());
    photo.setBackground();
    QVERIFY(manager.backgrounds.isEmpty());
    // Every step must finish well before a FIFO would release, which shows that no read waited on
    // one.
    QVERIFY2(clock.elapsed() < fifo.releaseAfterMs() / 2, qPrintable(QString::number(clock.elapsed())));
}

void TestPhoto::defaultBackgroundIsNotStretched()
{
    BackgroundManager manager;
    DefaultBackground background;
    QVERIFY(background.isValid());
    QVERIFY(background.isEnabled());
    QCOMPARE(background.thumbnail().size(), QSize(64, 38));
    // DefaultBackground converts to Photo, and setBackground is called through the base pointer.
    Photo* photo = &background;
    photo->setBackground();
    QVERIFY(manager.alerts.isEmpty());
    // The built-in 800x480 picture is set unstretched, marked as default, with no alert.
    QCOMPARE(manager.backgrounds, QStringList("800x480 stretch 0 default 1"));
}

KEYPAD_TEST_MAIN(TestPhoto)
#include "tst_Photo.moc"
