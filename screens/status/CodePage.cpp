#include "screens/status/CodePage.h"

#include "app/PageManager.h"
#include "app/PageTitle.h"

CodePage::CodePage(PageManager* manager, QWidget* parent)
    : Page(manager, parent, true)
    , m_title(new PageTitle(tr("Enter Your Access Code"), this))
    , m_pad(new QLabel(this))
{
    setObjectName(QStringLiteral("CodePageClass"));
    m_pad->setObjectName(QStringLiteral("m_lblPad"));
    m_pad->setGeometry(0, 70, 688, 40);
    m_pad->setAlignment(Qt::AlignCenter);
    m_pad->setTextFormat(Qt::PlainText);
}

void CodePage::retranslate()
{
}

void CodePage::onEnter()
{
    m_manager->setCodePageMode(true);
}

void CodePage::onExit()
{
    m_manager->setCodePageMode(false);
    // The next request wires its own receiver.
    disconnect(this, &CodePage::codeEntered, nullptr, nullptr);
    disconnect(this, &CodePage::cancelled, nullptr, nullptr);
    emit codeDone();
}

void CodePage::setTimeout(int ms)
{
    m_timeout = ms;
}

void CodePage::showIcon(bool)
{
}

void CodePage::setTitle(const QString& title, const QString& padText)
{
    m_title->setText(title);
    m_pad->setText(padText);
}

QString CodePage::title() const
{
    return m_title->text();
}

QString CodePage::padText() const
{
    return m_pad->text();
}

void CodePage::showBackButton(bool)
{
}

void CodePage::passwordChar(QChar c)
{
    m_passwordChar = c;
}

void CodePage::forceExitCodepage()
{
    if (!m_manager->isInHistory(this))
        return;
    emit cancelled();
    close();
}
