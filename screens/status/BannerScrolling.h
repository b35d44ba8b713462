#pragma once

#include "app/framework/Page.h"
#include "secpanel/Banner.h"

#include <QList>

#include <memory>

class QTimer;

namespace Ui {
class BannerScrollingClass;
}

// The banner message one line at a time, with its number, arrows to step
// through the lines (wrapping round) and a clear button that, held for 2 s,
// asks the panel to clear the banner; the keypad then returns home.
class BannerScrolling : public Page
{
    Q_OBJECT

public:
    static constexpr int PageTimeoutMs = 30000;

    BannerScrolling(PageManager* manager, QWidget* parent);
    ~BannerScrolling() override;

    void retranslate() override;
    void onEnter() override;
    void onExit() override;

    const QList<secpanel::BannerLine>& lines() const { return m_lines; }
    int lineIndex() const { return m_lineIndex; }
    QTimer* holdTimer() const { return m_holdTimer; }

public slots:
    void setBanner(const secpanel::Banner& banner);
    // The labels keep their text: the main page leaves the page at once.
    void clearBanner();

private slots:
    void updateBannerText();
    void nextMessage();
    void prevMessage();
    void clearBannerButtonPressed();
    void clearBannerButtonReleased();
    void sendKivoBannerClear();

private:
    std::unique_ptr<Ui::BannerScrollingClass> m_ui;
    QList<secpanel::BannerLine> m_lines;
    int m_lineIndex = 0;
    QTimer* const m_holdTimer;
};
