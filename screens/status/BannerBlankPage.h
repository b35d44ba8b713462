#pragma once

#include <QDialog>

class PageManager;
class QLabel;

// Idle screen 1: a plain dark screen with the backlight off while it is
// shown; hiding it brings the stored brightness back.
class BannerBlankPage : public QDialog
{
    Q_OBJECT

public:
    BannerBlankPage(PageManager* manager, QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    PageManager* const m_manager;
    QLabel* const m_bannerMsg;
    QLabel* const m_bannerMsgOne;
};
