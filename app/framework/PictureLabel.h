#pragma once

#include <QLabel>
#include <QString>

// A label showing a picture file that decodes it only when the label first
// shows or paints: a page is built long before it is seen, and many are
// never seen. The pixmap is loaded through QPixmap, so every label showing
// the same file shares one decoded copy. Forms set the file as the label's
// `picture` property in place of its pixmap.
class PictureLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QString picture READ picture WRITE setPicture)

public:
    explicit PictureLabel(QWidget* parent = nullptr);

    QString picture() const { return m_picture; }
    // Shows the file's picture from now on; decoded at once if the label is
    // already in sight.
    void setPicture(const QString& file);
    // Whether the picture has been decoded and set as the pixmap.
    bool isLoaded() const { return m_loaded; }
    // Decodes the picture now, for a label that must show without delay.
    void load();

protected:
    bool event(QEvent* e) override;

private:

    QString m_picture;
    bool m_loaded = false;
};
