#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QVector>

#include <functional>

// Every picture the keypad loads from ":/images/", by its resource name
// (blanks and capitals as the screens spell them), with the size it is
// drawn at and how to draw it.
class ImageCatalog
{
public:
    struct Entry {
        QString name;
        QSize size;
        std::function<QImage()> draw;
    };

    static QVector<Entry> pictures();

    // The busy animation "animated.gif".
    static QString animationName();
    static QSize animationSize();
    static int animationFrames();
    static QByteArray animation();
};
