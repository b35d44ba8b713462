#include "app/framework/SliderButton.h"

#include "ui_SliderButton.h"

#include <QStyle>

namespace {

// Width left for the caption beside the lock icon, and without it.
const int kCaptionWidthWithIcon = 148;
const int kCaptionWidth = 183;

} // namespace

SliderButton::SliderButton(QWidget* parent)
    : QAbstractButton(parent)
    , m_ui(new Ui::SliderButtonClass)
{
    m_ui->setupUi(this);
    // The caption may be the panel's text (a partition label): never markup.
    m_ui->m_lbl1->setTextFormat(Qt::PlainText);
    setCheckable(true);
    setChecked(true);
    m_itemsPos = m_ui->m_items->pos();
    setStateTexts();
}

SliderButton::~SliderButton()
{
    delete m_ui;
}

void SliderButton::setStateTexts()
{
    const bool on = isChecked();
    m_ui->m_stk->setCurrentIndex(on ? 0 : 1);
    m_ui->m_lbl2->setText(on ? tr("ENABLED") : tr("DISABLED"));
    m_ui->m_lblUnlock->setVisible(on && m_iconVisible);
    m_ui->m_lblLock->setVisible(!on && m_iconVisible);
    const Qt::Alignment alignment = (on ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
    m_ui->m_lbl1->setAlignment(alignment);
    m_ui->m_lbl2->setAlignment(alignment);
}

void SliderButton::setIconVisible(bool visible)
{
    m_iconVisible = visible;
    setStateTexts();
}

void SliderButton::paintEvent(QPaintEvent* event)
{
    const int width = m_iconVisible ? kCaptionWidthWithIcon : kCaptionWidth;
    m_ui->m_lbl1->ensurePolished();   // its style sheet sets the font measured
    m_ui->m_lbl1->setText(m_ui->m_lbl1->fontMetrics().elidedText(text(), Qt::ElideRight, width));
    if (m_ui->m_stk->currentIndex() != (isChecked() ? 0 : 1))
        setStateTexts();

    QPoint itemsPos = m_itemsPos;
    if (isDown())
        itemsPos += QPoint(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, nullptr, this),
                           style()->pixelMetric(QStyle::PM_ButtonShiftVertical, nullptr, this));
    m_ui->m_items->move(itemsPos);

    QWidget::paintEvent(event);
}
