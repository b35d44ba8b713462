#pragma once

#include "app/framework/Page.h"

#include <QList>

#include <memory>

class Photos;
class QPushButton;

namespace Ui {
class PhotoSelectPageClass;
}

// The pictures of the photo library as a grid of 20 thumbnails, a screen at
// a time. Mode 0 (Photo Select): a thumbnail's checked state is whether the
// slideshows show that picture. Mode 1 (Background Select): the built-in
// background first, and a touch on any thumbnail makes that picture the
// main page's background, saved when the page is left. While the library
// scans and has nothing yet, a scanning notice stands in for the grid.
class PhotoSelectPage : public Page
{
    Q_OBJECT

public:
    static constexpr int ButtonCount = 20;

    PhotoSelectPage(PageManager* manager, Photos* photos, QWidget* parent);
    ~PhotoSelectPage() override;

    void retranslate() override;

    void setMode(int mode);
    int mode() const { return m_mode; }
    // The list position shown on the first thumbnail.
    int firstIndex() const { return m_first; }

public slots:
    // From the first picture: shows the page and fills the grid.
    void showPage();

private slots:
    void up();
    void down();
    void listChanged();
    void onBack();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void fill();
    void setTitle();

    std::unique_ptr<Ui::PhotoSelectPageClass> m_ui;
    Photos* const m_photos;
    QList<QPushButton*> m_buttons;
    int m_first = 0;
    int m_mode = -1;
};
