#include "app/framework/TitleBar.h"

#include "ui_TitleBar.h"

TitleBar::TitleBar(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::TitleBarClass)
{
    m_ui->setupUi(this);
    connect(m_ui->m_btnBack, &QPushButton::clicked, this, &TitleBar::back);
}

TitleBar::~TitleBar()
{
    delete m_ui;
}

void TitleBar::setTitle(const QString& title)
{
    m_title = title;
    m_ui->m_lblTitle->setText(title);
}

void TitleBar::setBackVisible(bool visible)
{
    m_ui->m_btnBack->setVisible(visible);
}

void TitleBar::retranslateBackButton()
{
    m_ui->retranslateUi(this);
}
