#include "app/framework/TitleBar.h"

#include "ui_TitleBar.h"

#include <QEvent>

TitleBar::TitleBar(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::TitleBarClass)
{
    m_ui->setupUi(this);
    connect(m_ui->m_btnBack, &QPushButton::clicked, this, &TitleBar::back);
    m_ui->m_lblTitle->installEventFilter(this);
}

TitleBar::~TitleBar()
{
    delete m_ui;
}

void TitleBar::setTitle(const QString& title)
{
    m_title = title;
    showTitle();
}

void TitleBar::showTitle()
{
    QLabel* label = m_ui->m_lblTitle;
    label->setText(label->fontMetrics().elidedText(m_title, Qt::ElideRight, label->contentsRect().width()));
}

bool TitleBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->m_lblTitle && (event->type() == QEvent::FontChange || event->type() == QEvent::Resize))
        showTitle();
    return QWidget::eventFilter(watched, event);
}

void TitleBar::setBackVisible(bool visible)
{
    m_ui->m_btnBack->setVisible(visible);
}

void TitleBar::retranslateBackButton()
{
    m_ui->retranslateUi(this);
}
