#pragma once

#include "app/framework/Page.h"
#include "secpanel/Banner.h"

class PageTitle;

// The banner message lines the panel posted, one after another.
class BannerScrolling : public Page
{
    Q_OBJECT

public:
    BannerScrolling(PageManager* manager, QWidget* parent);

    void retranslate() override;

    void onEnter() override;

    void setBanner(const secpanel::Banner& banner);
    void clearBanner();
    const QList<secpanel::BannerLine>& lines() const { return m_lines; }

    static constexpr int PageTimeoutMs = 30000;

private:
    PageTitle* m_title;
    QList<secpanel::BannerLine> m_lines;
};
