#include "app/framework/StatusPage.h"

#include "app/framework/AlertPage.h"
#include "app/framework/AppLog.h"
#include "app/framework/AppTiming.h"

#include "ui_StatusPage.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QMovie>
#include <QPainter>
#include <QRegion>
#include <QStringList>
#include <QStyle>
#include <QTimer>

namespace {

const int kAnimationSpeedPercent = 75;

// Pages running the shared animation.
int animatingPages = 0;

// The busy animation, one for every busy popup (one shows at a time): its
// frames are decoded once, whichever popup shows them. Frames are kept
// once decoded, and the first is decoded now: decoding it when a popup
// shows was half the work of a key press before its request went out to
// the panel.
QMovie* sharedAnimation()
{
    static QPointer<QMovie> movie;
    if (!movie) {
        movie = new QMovie(QStringLiteral(":/images/animated.gif"), QByteArray(), QCoreApplication::instance());
        movie->setSpeed(kAnimationSpeedPercent);
        movie->setCacheMode(QMovie::CacheAll);
        movie->start();
        movie->stop();
        animatingPages = 0;
    }
    return movie;
}

} // namespace

StatusPage::StatusPage(PageManager* manager, QWidget* parent)
    : Page(manager, parent, true)
    , m_ui(new Ui::StatusPageClass)
{
    m_ui->setupUi(this);
    // The style sheet's backdrop dims the page area behind the box.
    setAttribute(Qt::WA_StyledBackground);

    m_movie = sharedAnimation();
    m_ui->m_lblCircle->setMovie(m_movie);
    // The popup's background too: decoded at the first popup, it cost a
    // key press several times its own work.
    m_ui->label->load();

    m_timer = new QTimer(this);
    m_timer->setInterval(StatusTickMs);
    connect(m_timer, &QTimer::timeout, this, &StatusPage::showTime);

    // The cover is made and styled with the page, not when the page first
    // shows: its first polish was a tenth of a key press that opens the
    // popup.
    if (window() != this) {
        makeCutOffCover(window());
        m_cutOffCover->ensurePolished();
    }
}

StatusPage::~StatusPage()
{
    stopAnimation();
    delete m_cutOffCover;
    delete m_ui;
}

void StatusPage::setText(const QString& text)
{
    m_ui->m_lblText->setText(text);
    if (m_over && m_over->isVisible())
        m_over->setText(text);
}

void StatusPage::drawTextsAhead(const QStringList& texts)
{
    if (isVisible())
        return;
    QLabel* label = m_ui->m_lblText;
    const QString shown = label->text();
    // Its own rule (the popup's font) as it has it when it shows.
    label->ensurePolished();
    QImage scratch(label->size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    // A widget rendered into a painter of its own keeps that painter's
    // layout direction, which the style's key for the text includes: the
    // window's painter has the widget's.
    painter.setLayoutDirection(label->layoutDirection());
    for (const QString& text : texts) {
        label->setText(text);
        label->render(&painter);
    }
    painter.end();
    label->setText(shown);
}

void StatusPage::setIcon(int)
{
}

void StatusPage::setTimeout(int ms)
{
    m_seconds = ms / 1000;
}

void StatusPage::setTickInterval(int ms)
{
    m_timer->setInterval(ms);
}

void StatusPage::retranslate()
{
}

void StatusPage::onEnter()
{
    qCDebug(lcApp, "[fn] -- %s: %d", "virtual void StatusPage::onEnter()", m_seconds);
    if (m_seconds > 0) {
        m_timer->start();
        showTime();
    } else {
        qCDebug(lcApp, "Statuspage: not starting the timer!");
    }
}

void StatusPage::showTime()
{
    if (m_seconds > 0)
        --m_seconds;
    else
        m_timer->stop();
}

void StatusPage::showEvent(QShowEvent* event)
{
    qCDebug(lcApp, "[fn] -- StatusPage::showEvent()");
    if (m_timer->interval() > 0)
        startAnimation();
    coverCutOffPart();
    takeDimmedPageArea();
    Page::showEvent(event);
    showOverWindowOfItsOwn();
}

void StatusPage::showOverWindowOfItsOwn()
{
    if (window() == this || !AlertPage::windowOver(this))
        return;
    if (!m_over) {
        m_over = new AlertPage(window());
        m_over->setObjectName(QStringLiteral("StatusPageOver"));
        m_over->setButtons(0);
        m_over->setTimeout(0);
    }
    m_over->setText(m_ui->m_lblText->text());
    m_over->show();
}

void StatusPage::startAnimation()
{
    if (m_animating || !m_movie)
        return;
    m_animating = true;
    ++animatingPages;
    m_movie->start();
}

void StatusPage::stopAnimation()
{
    if (!m_animating)
        return;
    m_animating = false;
    if (--animatingPages == 0 && m_movie)
        m_movie->stop();
}

void StatusPage::hideEvent(QHideEvent* event)
{
    qCDebug(lcApp, "[fn] -- StatusPage::hideEvent()");
    m_timer->stop();
    stopAnimation();
    if (m_cutOffCover)
        m_cutOffCover->hide();
    if (m_over)
        m_over->hide();
    Page::hideEvent(event);
}

void StatusPage::paintEvent(QPaintEvent* event)
{
    if (m_dimmedPageArea.isNull()) {
        Page::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, m_dimmedPageArea);
}

void StatusPage::drawBox(QPainter* painter) const
{
    const QLabel* box = m_ui->label;
    box->style()->drawItemPixmap(painter, box->contentsRect().translated(box->pos()),
                                 int(QStyle::visualAlignment(box->layoutDirection(), box->alignment())),
                                 box->pixmap(Qt::ReturnByValue));
}

void StatusPage::changeEvent(QEvent* event)
{
    // A new style may set the styled background again.
    if (event->type() == QEvent::StyleChange && isVisible())
        takeDimmedPageArea();
    Page::changeEvent(event);
}

void StatusPage::takeDimmedPageArea()
{
    // Dimming the page area over the backdrop the window has just drawn
    // beneath it was most of the work of showing the popup; the manager
    // keeps the result of that drawing. The page is then opaque, and the
    // window no longer draws beneath it. The picture carries the box too
    // (blending it was the larger part of the page's own drawing, twice
    // over: its label is drawn again with the texts that change), so its
    // label stays hidden.
    m_dimmedPageArea = m_manager->dimmedPageArea(this);
    if (m_dimmedPageArea.size() != size())
        m_dimmedPageArea = QImage();
    const bool dimmed = !m_dimmedPageArea.isNull();
    setAttribute(Qt::WA_StyledBackground, !dimmed);
    setAttribute(Qt::WA_OpaquePaintEvent, dimmed);
    m_ui->label->setHidden(dimmed);
}

void StatusPage::coverCutOffPart()
{
    QWidget* top = window();
    if (top == this)
        return;
    // The page in the window's coordinates, and what of it its containers
    // leave visible (the main window's page area is shorter than a page).
    const QRect whole(mapTo(top, QPoint(0, 0)), size());
    QRect visible = whole;
    for (QWidget* holder = parentWidget(); holder && holder != top; holder = holder->parentWidget())
        visible &= QRect(holder->mapTo(top, QPoint(0, 0)), holder->size());
    const QRect cutOff = QRegion(whole).subtracted(visible).boundingRect();
    if (cutOff.isEmpty()) {
        if (m_cutOffCover)
            m_cutOffCover->hide();
        return;
    }
    if (!m_cutOffCover)
        makeCutOffCover(top);
    else if (m_cutOffCover->parentWidget() != top)
        m_cutOffCover->setParent(top);
    m_cutOffCover->setGeometry(cutOff);
    m_cutOffCover->raise();
    m_cutOffCover->show();
}

void StatusPage::makeCutOffCover(QWidget* top)
{
    m_cutOffCover = new QWidget(top);
    m_cutOffCover->setObjectName(QStringLiteral("StatusPageCutOff"));
    m_cutOffCover->setAttribute(Qt::WA_StyledBackground);
    m_cutOffCover->hide();
}
