#include "app/framework/AlertPage.h"

#include "app/framework/AppTiming.h"
#include "app/framework/PageManager.h"

#include "ui_AlertPage.h"

#include <QButtonGroup>
#include <QMessageBox>
#include <QPainter>
#include <QStyleOption>
#include <QTimer>

AlertPage::AlertPage(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint)
    , m_ui(new Ui::AlertPageClass)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_ui->setupUi(this);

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
    // Over the page area, the window's left part, where the status popup
    // stands too: the form places the box within it.
    if (QWidget* owner = parentWidget())
        move(owner->window()->mapToGlobal(QPoint(0, 0)));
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
    QDialog::hideEvent(event);
}

void AlertPage::paintEvent(QPaintEvent*)
{
    // A translucent window paints no background of its own: the style
    // sheet's backdrop is drawn here.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void AlertPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
    else
        QDialog::changeEvent(event);
}
