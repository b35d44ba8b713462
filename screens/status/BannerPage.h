#pragma once

#include <QDialog>

#include "secpanel/Banner.h"

class PageManager;
class PageTitle;

// Idle screen 0: the clock and the banner lines over the background.
class BannerPage : public QDialog
{
    Q_OBJECT

public:
    BannerPage(PageManager* manager, QWidget* parent);

    void setBanner(const secpanel::Banner& banner);
    void clearBanner();
    const QList<secpanel::BannerLine>& lines() const { return m_lines; }

private:
    PageManager* const m_manager;
    PageTitle* m_title;
    QList<secpanel::BannerLine> m_lines;
};
