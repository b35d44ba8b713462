/*
 * Test scaffolding for the anvil tool: a Rig ties a temporary root and a test station together,
 * starts the anvil widget on demand, and turns a request into the formatted frame it gets back;
 * free helpers write, read and draw files under that root. The members are declared root, station,
 * widget, so the widget is destroyed first, before its line and root go away.
 */
#pragma once

#include "anvil/anvil.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestStation.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QtTest>

#include <memory>

// The main widget on a private root whose "/dev/ttySP0" is the station's
// line, built in the test's process and answered through the event loop.
struct Rig
{
    Rig()
    {
        // Nothing can run without a pseudo-terminal linked into the root, so the process stops
        // here.
        if (!station.isOpen() || !station.linkAsLine(root))
            qFatal("no pseudo-terminal for the test station");
    }

    void start(const QStringList& arguments = {"anvil"})
    {
        widget.reset(new anvil(arguments));
    }

    // The start-up answer to the start-up pattern, then Ready.
    QByteArrayList startupFrames()
    {
        return {station.nextFrame(), station.nextFrame()};
    }

    QString reply(quint16 type, const QByteArray& data = QByteArray())
    {
        if (!station.deliverFrame(type, data))
            return "(not read)";
        const QByteArray frame = station.nextFrame();
        // The type is padded to four hex digits, so type 4 gives "0004:" followed by no data.
        return QString::number(TestStation::typeOf(frame), 16).toUpper().rightJustified(4, '0') + ':'
            + QString::fromLatin1(TestStation::dataOf(frame));
    }

    QLabel* patternLabel() const { return widget->findChild<QLabel*>("patternLabel"); }

    TempRoot root;
    TestStation station;
    std::unique_ptr<anvil> widget;
};

inline void writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    // On failure QVERIFY returns from this helper; the caller carries on with the failure
    // recorded.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

inline void writeImage(const QString& path, const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int x = 0; x < size.width(); x += 20)
        painter.fillRect(x, 0, 10, size.height(), QColor::fromHsv((x * 3) % 360, 255, 255));
    painter.end();
    QVERIFY(image.save(path, "PNG"));
}

inline const QByteArray ack = "7E000A00043102957F";
inline const QByteArray nak = "7E000A00053202977F";
inline const QByteArray ready = "7E000A99995102B77F";
