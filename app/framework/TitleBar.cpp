#include "app/framework/TitleBar.h"

#include "app/framework/TextFit.h"
#include "ui_TitleBar.h"

#include <QEvent>
#include <QFontMetrics>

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
    m_pageWord.clear();
    showTitle();
}

void TitleBar::setTitle(const QString& name, const QString& pageWord)
{
    m_title = name + QLatin1Char(' ') + pageWord;
    m_pageWord = pageWord;
    showTitle();
}

void TitleBar::showTitle()
{
    if (isVisible()) {
        fitTitle();
        return;
    }
    m_ui->m_lblTitle->setText(m_title);
    m_fitStale = true;
}

void TitleBar::fitTitle()
{
    m_fitStale = false;
    QLabel* label = m_ui->m_lblTitle;
    // A name is drawn as small as it stays legible before any of it goes.
    const int least = m_pageWord.isEmpty() ? LeastTitlePx : TextFit::LegiblePx;
    m_fitting = true;
    const TextFit::Fitted fitted = TextFit::show(label, m_title, least);
    m_fitting = false;
    m_fittedFont = label->font();
    m_fittedBox = TextFit::box(label);
    if (fitted.whole || m_pageWord.isEmpty())
        return;
    // The name gives way to the word that says which page this is, and
    // keeps its start and its end, where names numbered in turn differ.
    const QFontMetrics metrics(fitted.font);
    const QString word = QLatin1Char(' ') + m_pageWord;
    const QString name = m_title.left(m_title.size() - word.size());
    label->setText(TextFit::elidedInside(metrics, name, m_fittedBox.width(), word));
}

bool TitleBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_ui->m_lblTitle || m_fitting)
        return QWidget::eventFilter(watched, event);
    // A polish that leaves the font as it was (the page's, after the
    // label's own) changes nothing of the fit.
    if ((event->type() == QEvent::FontChange || event->type() == QEvent::Resize)
        && (m_ui->m_lblTitle->font() != m_fittedFont || TextFit::box(m_ui->m_lblTitle) != m_fittedBox)) {
        if (isVisible())
            fitTitle();
        else
            m_fitStale = true;
    }
    // A bar drawn without being shown (grabbed to a picture) is fitted
    // before its title is drawn.
    if (event->type() == QEvent::Paint && m_fitStale)
        fitTitle();
    return QWidget::eventFilter(watched, event);
}

void TitleBar::showEvent(QShowEvent* event)
{
    if (m_fitStale)
        fitTitle();
    QWidget::showEvent(event);
}

void TitleBar::setBackVisible(bool visible)
{
    m_ui->m_btnBack->setVisible(visible);
}

void TitleBar::retranslateBackButton()
{
    m_ui->retranslateUi(this);
}
