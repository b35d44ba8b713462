#include "screens/programming/SmsProgPage.h"

#include "app/commands/CancelActivityCmd.h"
#include "app/commands/PhoneNumberGetCmd.h"
#include "app/commands/PhoneNumberSetCmd.h"
#include "app/framework/LargeButton.h"
#include "app/framework/PageManager.h"
#include "app/framework/Settings.h"
#include "app/framework/TitleBar.h"
#include "screens/programming/PhoneEditPage.h"
#include "screens/status/ScreensLog.h"
#include "secpanel/CurPartition.h"
#include "secpanel/UserFunctions.h"

#include <QButtonGroup>

namespace {

constexpr int CellularIndex = 8;   // the ninth number, the communicator's own
// The least size a key's caption shrinks to: a number of 32 digits fits the
// key's width on one line at it.
constexpr int LeastNumberPx = 12;

Settings* settings()
{
    return Settings::instance();
}

QString cachedNumber(int number)
{
    return settings() ? settings()->phoneNumber(number) : QString();
}

} // namespace

// A label over a number of up to 32 digits: two lines in the small
// font the other two-line lists use, a long number drawn smaller so that it
// shows whole.
SmsProgPage::SmsProgPage(PageManager* manager, QWidget* parent)
    : ButtonPage(manager, parent, QStringLiteral("LargeButton { font: 15px; }"))
{
    setObjectName(QStringLiteral("SmsProgPage"));
    for (LargeButton* key : findChildren<LargeButton*>())
        key->setMinCaptionPx(LeastNumberPx);
    if (settings()) {
        for (int n = 1; n <= PhoneNumbers; ++n)
            settings()->setPhoneNumber(n, QString());
    }
    if (auto* bar = findChild<TitleBar*>(QStringLiteral("m_title"))) {
        disconnect(bar, &TitleBar::back, nullptr, nullptr);
        connect(bar, &TitleBar::back, this, &SmsProgPage::goBack);
    }
    retranslate();
}

SmsProgPage::~SmsProgPage() = default;

QString SmsProgPage::itemText(int index) const
{
    const QString label = index == CellularIndex ? tr("Cellular Phone # ") : tr("Phone # ") + QString::number(index + 1);
    return QStringLiteral("%1\n%2").arg(label, cachedNumber(index + 1));
}

void SmsProgPage::retranslate()
{
    setTitle(tr("SMS SETTINGS"));
    QList<ButtonDef> items;
    for (int i = 0; i < PhoneNumbers; ++i) {
        ButtonDef item;
        item.text = itemText(i);
        item.disabled = i == CellularIndex;
        items << item;
    }
    buildButtons(items);
}

void SmsProgPage::onEnter()
{
    // No return home while the numbers are read.
    m_manager->setHomeTimeout(-1);
    m_activityEnded = false;
    readPhoneNumber(0);
    ButtonPage::onEnter();
}

void SmsProgPage::onExit()
{
    if (m_editor) {
        if (m_manager->isInHistory(m_editor))
            m_manager->pageClosed(m_editor);
        m_editor->deleteLater();
        m_editor = nullptr;
    }
    // One cancel ends the user activity: a failed read's may have done so,
    // and none is left to end once user functions are over on the partition
    // the keypad stands on (the panel's lead-out, or the keypad's own end
    // when an alarm moved it to another partition).
    const secpanel::Activity* mode = m_manager->curPartition()->userFunctions();
    if (!m_activityEnded && mode && mode->state != secpanel::Activity::Idle)
        activityEnded(!exitPageActivity());
}

void SmsProgPage::activityEnded(bool ok)
{
    if (!ok)
        return;
    m_activityEnded = true;
    // The cancel ends user functions at the panel: the menu under this page,
    // left on the same way home, has no mode left to end.
    if (secpanel::Activity* userFunctions = m_manager->curPartition()->userFunctions())
        userFunctions->setState(secpanel::Activity::Idle);
}

void SmsProgPage::btnClicked(int id)
{
    setPhoneNumber(id);
}

void SmsProgPage::readPhoneNumber(int index)
{
    m_reading = index;
    qCDebug(lcScreens, "-----------------------readPhoneNumber[%d]", index + 1);
    auto* command = new PhoneNumberGetCmd(m_manager, index + 1, this);
    command->setIndex(index);
    connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    connect(command, &GeneralCmd::complete, this, &SmsProgPage::readPhoneNumberNext);
    connect(command, &PhoneNumberGetCmd::phoneNumber, this, &SmsProgPage::onPhoneNumber);
    command->execute();
}

void SmsProgPage::onPhoneNumber(const QString& number)
{
    // The panel fills a short number up with F.
    QString digits = number;
    digits.remove(QLatin1Char('F'), Qt::CaseInsensitive);
    if (settings())
        settings()->setPhoneNumber(m_reading + 1, digits);
}

void SmsProgPage::readPhoneNumberNext(bool ok)
{
    // Left while a number was read: leaving has ended the user activity, so
    // neither another read nor another cancel belongs to the panel.
    if (!m_manager->isInHistory(this)) {
        qCDebug(lcScreens, "Phone numbers no longer read: the page was left after #%d", m_reading + 1);
        return;
    }
    if (!ok) {
        qCWarning(lcScreens,
                  "Failed to read Phone Number #%d, check if panel has communication (option enabled) with "
                  "velmor/communicator",
                  m_reading + 1);
        auto* command = new CancelActivityCmd(m_manager, m_manager->curPartition()->cancelUserActivity(), this);
        connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
        connect(command, &GeneralCmd::complete, this, &SmsProgPage::activityEnded);
        connect(command, &GeneralCmd::complete, this, &SmsProgPage::justClose, Qt::QueuedConnection);
        command->execute();
        return;
    }
    if (m_reading + 1 < PhoneNumbers) {
        readPhoneNumber(m_reading + 1);
        return;
    }
    m_manager->setHomeTimeout(PageTimeoutMs);
    retranslate();
}

void SmsProgPage::setPhoneNumber(int id)
{
    m_index = m_first + id;
    m_id = id;
    if (m_index < 0 || m_index >= PhoneNumbers || m_index == CellularIndex)
        return;
    m_oldNumber = cachedNumber(m_index + 1);
    if (!m_editor) {
        m_editor = new PhoneEditPage(m_manager, this);
        connect(m_editor, &PhoneEditPage::saved, this, &SmsProgPage::writePhoneNumber);
    }
    m_editor->load(m_index);
    m_manager->showPage(m_editor);
}

void SmsProgPage::writePhoneNumber()
{
    m_newNumber = m_editor ? m_editor->result() : QString();
    if (m_newNumber == m_oldNumber) {
        qCDebug(lcScreens, "phone number didn't changed");
        return;
    }
    auto* command = new PhoneNumberSetCmd(m_manager, m_index + 1, m_newNumber, this);
    connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    connect(command, &GeneralCmd::succeeded, this, &SmsProgPage::refreshData);
    command->execute();
}

void SmsProgPage::refreshData()
{
    if (settings())
        settings()->setPhoneNumber(m_index + 1, m_newNumber);
    m_oldNumber = m_newNumber;
    m_item = itemText(m_index);
    setItemText(m_index, m_item);
}

void SmsProgPage::goBack()
{
    // A running command's popup is on top: BACK belongs to it.
    if (m_manager->currentPageName() == QLatin1String("StatusPageClass"))
        return;
    close();
}

void SmsProgPage::justClose()
{
    close();
}
