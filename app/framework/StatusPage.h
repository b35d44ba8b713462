#pragma once

#include "app/framework/Page.h"

#include <QImage>
#include <QPointer>

class AlertPage;
class QMovie;
class QPainter;
class QTimer;

namespace Ui {
class StatusPageClass;
}

// The busy popup: a page with the busy animation and a short text, shown
// while a panel command runs or for a timed status message. It stays until
// its owner closes it through the page manager; the seconds countdown is
// kept but not shown. Over a window of its own that stands over the page's
// window (the label editor), its text shows in a message popup without
// buttons over that window for as long as the page shows.
class StatusPage : public Page
{
    Q_OBJECT

public:
    StatusPage(PageManager* manager, QWidget* parent);
    ~StatusPage() override;

    void setText(const QString& text);
    // Draws each text once as the popup's text label draws it, into a
    // picture that is thrown away, so that the style keeps their pictures
    // (and the font its glyphs) for the popup's first show. Nothing while
    // the popup shows; the label's own text stays.
    void drawTextsAhead(const QStringList& texts);
    // Accepted for the callers' sake; the popup shows no icon.
    void setIcon(int icon);
    // Seconds of the countdown: ms / 1000.
    void setTimeout(int ms);
    int secondsLeft() const { return m_seconds; }
    void setTickInterval(int ms);
    // A held page stays in the history: Back, Go home and a close pass it
    // by. For a condition that must stay on screen as long as it stands.
    void setHeld(bool held) { m_held = held; }

    // Draws the box's picture as its label draws it, in the page's
    // coordinates: the manager's dimmed page area carries it, and the label
    // stays hidden while the page draws that picture.
    void drawBox(QPainter* painter) const;

    void retranslate() override;
    void onEnter() override;
    bool onBack(bool) override { return m_held; }

public slots:
    void showTime();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Dims, with the page's own backdrop, the part of the page that the
    // containers it stands in cut off, so the whole page area behind the
    // box is dimmed as behind an alert.
    void coverCutOffPart();
    // The cover, hidden, a child of top.
    void makeCutOffCover(QWidget* top);
    // Draws the dimmed page area as one opaque picture when the manager has
    // it, else the translucent background over what lies beneath.
    void takeDimmedPageArea();
    // Shows the text over a window of its own above the page's window.
    void showOverWindowOfItsOwn();
    // Runs the busy animation for as long as some page in sight needs it.
    void startAnimation();
    void stopAnimation();

    Ui::StatusPageClass* m_ui;
    QPointer<QWidget> m_cutOffCover;
    QPointer<AlertPage> m_over;
    QImage m_dimmedPageArea;
    QPointer<QMovie> m_movie;
    QTimer* m_timer;
    bool m_animating = false;
    int m_seconds = 0;
    bool m_held = false;
};
