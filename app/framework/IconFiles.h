#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QVector>

// An icon of picture files that are read only when the icon is first drawn
// or measured. Qt reads and decodes every file as it is added to an icon,
// so the pictures of buttons that may never show (a pressed or disabled
// look, an indicator that waits for its first report) would cost their
// decoding at start. Once read, the icon is the one Qt builds from the same
// files, with the same choice of picture for each mode and state.
class IconFiles : public QIconEngine
{
public:
    struct File
    {
        QString name;
        QIcon::Mode mode;
        QIcon::State state;
    };

    static QIcon icon(const QVector<File>& files);

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) const override;
    QIconEngine* clone() const override;
    QString key() const override;

private:
    explicit IconFiles(const QVector<File>& files);
    const QIcon& loaded() const;

    QVector<File> m_files;
    mutable QIcon m_icon;
};
