/*
 * Locks the global keypad behind one button and runs the unlock command when the button is touched
 * or an unlock tag is accepted. The button's text is always the stored title followed by either
 * the prompt or the wait line, so buildTexts() must run before setLabel(). gkpdUnlock() disables
 * the button and shows the wait line. When the command completes, it is deleted, and a queued call
 * restores the button and the prompt whatever the result.
 */
#include "screens/status/HomePageKeypad.h"

#include "app/commands/UnlockGlobalKeypadCmd.h"
#include "app/framework/PageManager.h"
#include "screens/status/ScreensLog.h"
#include "secpanel/CurPartition.h"
#include "secpanel/Interface.h"
#include "secpanel/Panel.h"
#include "ui_HomePageKeypad.h"

HomePageKeypad::HomePageKeypad(PageManager* manager, QWidget* parent)
    : Page(manager, parent, true)
    , m_ui(new Ui::HomePageKeypadClass)
{
    setObjectName(QStringLiteral("HomePageKeypadClass"));
    m_ui->setupUi(this);
    connect(m_ui->btn_gkpd, &QPushButton::clicked, this, &HomePageKeypad::gkpdUnlock);
    buildTexts();
    setLabel(m_prompt);
    setup();
}

HomePageKeypad::~HomePageKeypad() = default;

void HomePageKeypad::setup()
{
    connect(m_manager->panel(), &secpanel::Panel::proxSwiped, this, &HomePageKeypad::proxSwiped,
            Qt::UniqueConnection);
}

void HomePageKeypad::buildTexts()
{
    // The two trailing newlines put the prompt two lines below the title.
    m_title = tr("Global Keypad") + QStringLiteral("\n\n");
    m_prompt = tr("Present Tag or") + QLatin1Char('\n') + tr("Touch to Unlock");
    m_wait = tr("Please Wait");
}

void HomePageKeypad::retranslate()
{
    setWindowTitle(QString());
    m_ui->btn_gkpd->setText(QString());
    buildTexts();
    setLabel(m_prompt);
}

void HomePageKeypad::setLabel(const QString& text)
{
    m_ui->btn_gkpd->setText(m_title + text);
}

void HomePageKeypad::gkpdUnlock()
{
    // Owned by the page until its completion deletes it later.
    auto* command = new UnlockGlobalKeypadCmd(m_manager, m_manager->curPartition()->unlockGlobalKeypad(), this);
    m_ui->btn_gkpd->setEnabled(false);
    setLabel(m_wait);
    connect(m_manager->panel(), &secpanel::Panel::proxSwiped, command, &GeneralCmd::proxSwiped);
    connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    // Queued, so the button comes back only after the complete signal has been delivered.
    connect(command, &GeneralCmd::complete, this, &HomePageKeypad::gkpdUnlockResult, Qt::QueuedConnection);
    command->execute();
}

void HomePageKeypad::gkpdUnlockResult(bool)
{
    // Unlocked or not, the page stays until the panel says otherwise.
    m_ui->btn_gkpd->setEnabled(true);
    setLabel(m_prompt);
}

void HomePageKeypad::proxSwiped(int status)
{
    // Every other tag verdict is only logged.
    if (status != secpanel::ProxStatusAcceptedInitUnlockGlobalKeypad) {
        qCDebug(lcScreens, "HomePageKeypad: tag status %d is not an unlock, ignored", status);
        return;
    }
    gkpdUnlock();
}
