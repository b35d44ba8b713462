#include "screens/status/BannerScrolling.h"

#include "app/commands/BannerClearCmd.h"
#include "app/framework/PageManager.h"
#include "app/framework/TextFit.h"
#include "screens/status/ScreensLog.h"
#include "screens/status/StatusTiming.h"
#include "secpanel/CurPartition.h"
#include "ui_BannerScrolling.h"

#include <QTimer>

namespace {

// The least size of a banner line: the panel's longest line of the widest
// letters fills the box's lines a little above it.
constexpr int LeastBannerTextPx = 18;

} // namespace

BannerScrolling::BannerScrolling(PageManager* manager, QWidget* parent)
    : Page(manager, parent, true)
    , m_ui(new Ui::BannerScrollingClass)
    , m_holdTimer(new QTimer(this))
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("BannerScrolling"));
    connectBeeps();
    connect(m_ui->m_title, &TitleBar::back, manager, [manager] { manager->back(); });
    connect(m_ui->m_btnNext, &QAbstractButton::clicked, this, &BannerScrolling::nextMessage);
    connect(m_ui->m_btnPrev, &QAbstractButton::clicked, this, &BannerScrolling::prevMessage);
    connect(m_ui->m_btnClear, &QAbstractButton::pressed, this, &BannerScrolling::clearBannerButtonPressed);
    connect(m_ui->m_btnClear, &QAbstractButton::released, this, &BannerScrolling::clearBannerButtonReleased);
    m_holdTimer->setSingleShot(true);
    m_holdTimer->setInterval(BannerClearHoldMs);
    connect(m_holdTimer, &QTimer::timeout, this, &BannerScrolling::sendKivoBannerClear);
    retranslate();
}

BannerScrolling::~BannerScrolling() = default;

void BannerScrolling::retranslate()
{
    m_ui->m_lblBannerTitle->setText(tr("Banner Message:"));
    m_ui->m_lblBannerText->clear();
    m_ui->m_title->retranslateBackButton();
}

void BannerScrolling::onEnter()
{
    qCDebug(lcScreens, "[fn] -- %s: %d", "virtual void BannerScrolling::onEnter()", __LINE__);
    m_manager->setHomeTimeout(PageTimeoutMs);
    for (int i = 0; i < m_lines.size(); ++i)
        qCDebug(lcScreens, "Banner %d text: %s", i + 1, qPrintable(m_lines.at(i).text));
    if (!m_lines.isEmpty()) {
        m_lineIndex = 0;
        updateBannerText();
    }
}

void BannerScrolling::onExit()
{
    // A clear button hidden while held never reports its release: a hold
    // left running would clear the banner and go home over another page.
    m_holdTimer->stop();
}

void BannerScrolling::setBanner(const secpanel::Banner& banner)
{
    qCDebug(lcScreens, "[fn] -- %s: %d", "void BannerScrolling::setBanner(const secpanel::Banner&)", __LINE__);
    m_lines = banner.lines();
    m_lineIndex = 0;
    updateBannerText();
}

void BannerScrolling::clearBanner()
{
    m_lines.clear();
    m_holdTimer->stop();
}

void BannerScrolling::updateBannerText()
{
    qCDebug(lcScreens, "Banner index: %d", m_lineIndex);
    // Without lines (a banner published empty, or cleared while shown) the
    // text is empty and the line number stays.
    if (m_lines.isEmpty()) {
        m_ui->m_lblBannerText->clear();
        return;
    }
    TextFit::show(m_ui->m_lblBannerText, m_lines.at(m_lineIndex).text, LeastBannerTextPx);
    m_ui->m_lblBannerTitle->setText(tr("Banner Message %1").arg(m_lineIndex + 1));
}

void BannerScrolling::nextMessage()
{
    if (!m_lines.isEmpty())
        m_lineIndex = m_lineIndex + 1 < m_lines.size() ? m_lineIndex + 1 : 0;
    updateBannerText();
}

void BannerScrolling::prevMessage()
{
    if (!m_lines.isEmpty())
        m_lineIndex = m_lineIndex > 0 ? m_lineIndex - 1 : m_lines.size() - 1;
    updateBannerText();
}

void BannerScrolling::clearBannerButtonPressed()
{
    m_holdTimer->start();
}

void BannerScrolling::clearBannerButtonReleased()
{
    m_holdTimer->stop();
}

void BannerScrolling::sendKivoBannerClear()
{
    auto* command = new BannerClearCmd(m_manager, m_manager->curPartition()->clearBannerMsg(), this);
    connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    // Home whether or not the panel took the clear.
    connect(command, &GeneralCmd::complete, m_manager, [manager = m_manager] { manager->goHome(false); });
    command->execute();
}
