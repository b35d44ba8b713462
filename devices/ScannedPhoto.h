#pragma once

#include <QImage>
#include <QString>

// One picture a photo scan accepted: its file and its thumbnail.
struct ScannedPhoto
{
    QString path;
    QImage thumbnail;
};
