#include "app/framework/AlertPage.h"

#include "app/framework/AppTiming.h"
#include "app/framework/PageManager.h"
#include "app/framework/PopupBackdrop.h"

#include "ui_AlertPage.h"

#include <QApplication>
#include <QButtonGroup>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

AlertPage::AlertPage(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint)
    , m_ui(new Ui::AlertPageClass)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_ui->setupUi(this);
    m_pageArea = size();

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timeoutMs = AlertTimeoutMs;
    connect(m_timer, &QTimer::timeout, this, &QDialog::close);

    m_buttons = new QButtonGroup(this);
    m_buttons->addButton(m_ui->m_btnOK, QMessageBox::Ok);
    m_buttons->addButton(m_ui->m_btnYes, QMessageBox::Yes);
    m_buttons->addButton(m_ui->m_btnNo, QMessageBox::No);
    connect(m_buttons, &QButtonGroup::idClicked, this, &QDialog::done);

    setButtons(QMessageBox::Ok);
}

AlertPage::~AlertPage()
{
    delete m_ui;
}

void AlertPage::setText(const QString& text)
{
    m_ui->m_lblText->setText(text);
}

void AlertPage::setButtons(int flags)
{
    const QList<QAbstractButton*> buttons = m_buttons->buttons();
    bool any = false;
    for (QAbstractButton* button : buttons) {
        const bool shown = m_buttons->id(button) & flags;
        button->setVisible(shown);
        any = any || shown;
    }
    // Without buttons the text takes the whole box and stands in its middle.
    m_ui->m_btn->setVisible(any);
}

void AlertPage::setTimeout(int ms)
{
    m_timeoutMs = ms;
}

void AlertPage::coverWith(AlertPage* cover)
{
    if (!cover || cover == this || !isVisible() || m_cover == cover)
        return;
    if (m_cover)
        disconnect(m_cover, &AlertPage::hidden, this, &AlertPage::uncovered);
    else
        m_timeLeftMs = m_timer->isActive() ? m_timer->remainingTime() : -1;
    m_timer->stop();
    m_cover = cover;
    connect(cover, &AlertPage::hidden, this, &AlertPage::uncovered);
}

void AlertPage::uncovered()
{
    if (m_cover)
        disconnect(m_cover, &AlertPage::hidden, this, &AlertPage::uncovered);
    m_cover = nullptr;
    if (isVisible() && m_timeLeftMs >= 0)
        m_timer->start(m_timeLeftMs);
    m_timeLeftMs = -1;
}

void AlertPage::showEvent(QShowEvent* event)
{
    // Sees the paints of the window beneath's widgets (see eventFilter).
    qApp->installEventFilter(this);
    standOverWindow();
    setResult(0);
    if (m_timeoutMs > 0) {
        if (PageManager::instance)
            PageManager::instance->screenSaverRequest(false, this);
        m_timer->start(m_timeoutMs);
    }
    QDialog::showEvent(event);
}

void AlertPage::hideEvent(QHideEvent* event)
{
    if (PageManager::instance)
        PageManager::instance->screenSaverRequest(true, this);
    m_timer->stop();
    if (m_cover)
        disconnect(m_cover, &AlertPage::hidden, this, &AlertPage::uncovered);
    m_cover = nullptr;
    m_timeLeftMs = -1;
    qApp->removeEventFilter(this);
    m_beneath = nullptr;
    m_picture = QImage();
    m_drawn = QRegion();
    QDialog::hideEvent(event);
    emit hidden();
}

void AlertPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_picture.isNull()) {
        painter.drawImage(0, 0, m_picture);
        return;
    }
    // A translucent window paints no background of its own: the style
    // sheet's backdrop is drawn here.
    PopupBackdrop::dim(&painter, rect(), this);
}

bool AlertPage::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Where the window beneath draws, in its coordinates (the popup's too):
    // only that part of the picture is taken again. Every widget it draws
    // gets a paint event of the part it draws.
    if (type == QEvent::Paint && m_beneath && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->window() == m_beneath)
            m_drawn += static_cast<QPaintEvent*>(event)->region().translated(widget->mapTo(m_beneath, QPoint(0, 0)));
        return false;
    }
    // The window beneath is about to draw its pending changes (the page
    // that replaces a closed status popup, a clock) or has gone: the
    // picture is taken again once that drawing is done.
    if (watched == m_beneath && (type == QEvent::UpdateRequest || type == QEvent::Hide)) {
        m_beneathGone = m_beneathGone || type == QEvent::Hide;
        if (!m_takePending) {
            m_takePending = true;
            QMetaObject::invokeMethod(this, &AlertPage::takeDrawn, Qt::QueuedConnection);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void AlertPage::takeDrawn()
{
    m_takePending = false;
    if (!isVisible())
        return;
    if (m_beneathGone || windowBeneath() != m_beneath) {
        standOverWindow();
        return;
    }
    const QRegion drawn = m_drawn & rect();
    m_drawn = QRegion();
    if (!drawn.isEmpty())
        takePicture(drawn);
}

QWidget* AlertPage::windowBeneath() const
{
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (!owner)
        return nullptr;
    QWidget* over = windowOver(owner);
    return over ? over : owner;
}

QWidget* AlertPage::windowOver(const QWidget* owner)
{
    owner = owner->window();
    // A window of its own is shown over the main window; the active one
    // was shown last.
    QWidget* over = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = window->windowType();
        if (window == owner || !window->isVisible() || qobject_cast<AlertPage*>(window)
            || (type != Qt::Window && type != Qt::Dialog)
            || !window->frameGeometry().contains(owner->mapToGlobal(QPoint(0, 0))))
            continue;
        if (!over || window == QApplication::activeWindow())
            over = window;
    }
    return over;
}

void AlertPage::standOverWindow()
{
    m_beneath = windowBeneath();
    m_beneathGone = false;
    if (!m_beneath) {
        m_picture = QImage();
        return;
    }
    // What the window beneath has still to draw (the page shown in the same
    // turn, as a command's result sends the keypad home and tells it) is
    // drawn first: the picture is of the screen as it now stands, not of the
    // frame before it.
    QCoreApplication::sendPostedEvents(m_beneath, QEvent::UpdateRequest);
    m_drawn = QRegion();
    // Over the owner's page area, the window's left part, where the status
    // popup stands too: the form places the box within it. A window of its
    // own has no side menu: the popup dims all of it.
    const bool owner = m_beneath == parentWidget()->window();
    setGeometry(QRect(m_beneath->mapToGlobal(QPoint(0, 0)), owner ? m_pageArea : m_beneath->size()));
    takePicture();
}

void AlertPage::takePicture(const QRegion& part)
{
    if (part.isEmpty() || m_picture.isNull()) {
        m_drawn = QRegion();
        m_picture = PopupBackdrop::shown(m_beneath, rect());
        if (!m_picture.isNull()) {
            QPainter painter(&m_picture);
            PopupBackdrop::dim(&painter, m_picture.rect(), this);
        }
        update();
        return;
    }
    QPainter painter(&m_picture);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& piece : part)
        painter.drawImage(piece.topLeft(), PopupBackdrop::shown(m_beneath, piece));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setClipRegion(part);
    PopupBackdrop::dim(&painter, m_picture.rect(), this);
    painter.end();
    update(part);
}

void AlertPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
    else
        QDialog::changeEvent(event);
}
