/*
 * Copies the button's text and checked state into the form's label and switch picture on every
 * paint.
 */
#include "app/framework/OptionButton.h"

#include "ui_OptionButton.h"

OptionButton::OptionButton(QWidget* parent)
    : QAbstractButton(parent)
    , m_ui(new Ui::OptionButtonClass)
{
    m_ui->setupUi(this);
    // Page 1 is the checked look, shown until the first paint sets it from the state.
    m_ui->m_bgLayout->setCurrentIndex(1);
}

OptionButton::~OptionButton()
{
    delete m_ui;
}

void OptionButton::paintEvent(QPaintEvent* event)
{
    m_ui->m_lbl->setText(text());
    m_ui->m_bgLayout->setCurrentIndex(isChecked() ? 1 : 0);
    QWidget::paintEvent(event);
}
