#pragma once

// The real main page over a card of generated pictures under the private
// root's "/media", for the tests of the photo pages and the idle screens.
// Header-only.

#include "app/MainPage.h"
#include "app/framework/AlertPage.h"
#include "devices/SDMon.h"
#include "devices/ui/Photo.h"
#include "devices/ui/Photos.h"
#include "platform/RootPath.h"
#include "tests/support/FileBytes.h"
#include "tests/support/MainPageRig.h"
#include "tests/support/Slowness.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QtTest>

struct PhotoRig : MainPageRig
{
    static constexpr int ScanWaitMs = 20000;

    // The colour of picture index, distinct for the first few dozen.
    static QColor colour(int index) { return QColor::fromHsv((index * 67) % 360, 220, 230); }

    // A JPEG of one colour.
    static QByteArray picture(const QColor& colour, int width = 40, int height = 30)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
        return bytes;
    }

    // The path of picture index in a card directory.
    static QString photoPath(int index, const QString& dir = QStringLiteral("card"))
    {
        return RootPath::map(QStringLiteral("/media/%1/photo%2.jpg").arg(dir).arg(index, 2, 10, QLatin1Char('0')));
    }

    // count pictures "/media/<dir>/photoNN.jpg", each of colour(NN).
    static bool writePhotos(int count, const QString& dir = QStringLiteral("card"))
    {
        for (int i = 0; i < count; ++i) {
            if (!FileBytes::write(photoPath(i, dir), picture(colour(i))))
                return false;
        }
        return true;
    }

    // Whether two colours are the same up to the JPEG's rounding.
    static bool near(const QColor& a, const QColor& b)
    {
        return qAbs(a.red() - b.red()) < 24 && qAbs(a.green() - b.green()) < 24 && qAbs(a.blue() - b.blue()) < 24;
    }

    // The colour at the middle of a label's picture.
    static QColor middle(const QLabel* label)
    {
        const QImage image = label->pixmap(Qt::ReturnByValue).toImage();
        return image.isNull() ? QColor() : QColor(image.pixel(image.width() / 2, image.height() / 2));
    }

    Photos* photos() const { return main->photos(); }
    Photo* photo(int index) const { return photos()->photoList().at(index); }
    QLabel* background() const { return child<QLabel>("m_lblBG"); }

    // A card announced by the SD-card monitor.
    void insertCard(const QString& dir = QStringLiteral("card"))
    {
        emit photos()->sdMon()->dirAdded(QStringLiteral("/media/") + dir);
    }
    void removeCard(const QString& dir = QStringLiteral("card"))
    {
        emit photos()->sdMon()->dirRemoved(QStringLiteral("/media/") + dir);
    }
    // The photos the library let go of are deleted now.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The text of the message popup on screen; empty without one.
    QString alert() const
    {
        for (AlertPage* popup : main->findChildren<AlertPage*>()) {
            if (popup->isVisible())
                return popup->findChild<QLabel*>("m_lblText")->text();
        }
        return QString();
    }
    void closeAlerts() const
    {
        for (AlertPage* popup : main->findChildren<AlertPage*>())
            popup->hide();
    }
};

// Builds the rig's main page, shows it and waits for the scans of the
// card written before.
#define PHOTO_RIG_BUILD(rig)                                                                              \
    do {                                                                                                  \
        (rig).build();                                                                                    \
        (rig).main->show();                                                                               \
        QTRY_COMPARE_WITH_TIMEOUT((rig).photos()->scansInProgress(), 0, testWait(PhotoRig::ScanWaitMs));            \
    } while (false)
