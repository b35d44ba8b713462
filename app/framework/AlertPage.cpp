#include "app/framework/AlertPage.h"

#include "app/framework/AppTiming.h"
#include "app/framework/PageManager.h"
#include "app/framework/PopupBackdrop.h"

#include "ui_AlertPage.h"

#include <QApplication>
#include <QButtonGroup>
#include <QMessageBox>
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
    m_timer->setInterval(AlertTimeoutMs);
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
    m_timer->setInterval(ms);
}

void AlertPage::showEvent(QShowEvent* event)
{
    standOverWindow();
    setResult(0);
    if (m_timer->interval() > 0) {
        if (PageManager::instance)
            PageManager::instance->screenSaverRequest(false, this);
        m_timer->start();
    }
    QDialog::showEvent(event);
}

void AlertPage::hideEvent(QHideEvent* event)
{
    if (PageManager::instance)
        PageManager::instance->screenSaverRequest(true, this);
    m_timer->stop();
    if (m_beneath)
        m_beneath->removeEventFilter(this);
    m_beneath = nullptr;
    m_picture = QImage();
    QDialog::hideEvent(event);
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
    // The window beneath has just drawn its pending changes (the page
    // that replaces a closed status popup, a clock) or has gone: the
    // picture is taken again once that drawing is done.
    if (watched == m_beneath && !m_takePending
        && (event->type() == QEvent::UpdateRequest || event->type() == QEvent::Hide)) {
        m_takePending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_takePending = false;
                if (isVisible())
                    standOverWindow();
            },
            Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, event);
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
    QWidget* beneath = windowBeneath();
    if (beneath != m_beneath) {
        if (m_beneath)
            m_beneath->removeEventFilter(this);
        m_beneath = beneath;
        if (m_beneath)
            m_beneath->installEventFilter(this);
    }
    if (!m_beneath) {
        m_picture = QImage();
        return;
    }
    // Over the owner's page area, the window's left part, where the status
    // popup stands too: the form places the box within it. A window of its
    // own has no side menu: the popup dims all of it.
    const bool owner = m_beneath == parentWidget()->window();
    setGeometry(QRect(m_beneath->mapToGlobal(QPoint(0, 0)), owner ? m_pageArea : m_beneath->size()));
    takePicture();
}

void AlertPage::takePicture()
{
    m_picture = PopupBackdrop::shown(m_beneath, rect());
    if (!m_picture.isNull()) {
        QPainter painter(&m_picture);
        PopupBackdrop::dim(&painter, m_picture.rect(), this);
    }
    update();
}

void AlertPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
    else
        QDialog::changeEvent(event);
}
