#pragma once

#include <QWidget>

#include <memory>

class QMovie;

namespace Ui {
class PhotoScanAlertClass;
}

// The notice shown while the photo library is still scanning the card: a
// picture, a text and a spinning circle. The circle turns only while the
// notice is on screen.
class PhotoScanAlert : public QWidget
{
    Q_OBJECT

public:
    explicit PhotoScanAlert(QWidget* parent = nullptr);
    ~PhotoScanAlert() override;

    QMovie* movie() const { return m_movie; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::unique_ptr<Ui::PhotoScanAlertClass> m_ui;
    QMovie* const m_movie;
};
