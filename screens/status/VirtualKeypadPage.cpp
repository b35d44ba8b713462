#include "screens/status/VirtualKeypadPage.h"

#include "app/commands/KeyPressedCmd.h"
#include "app/commands/VirtualKeypadDisableCmd.h"
#include "app/framework/PageManager.h"
#include "screens/status/DisplayText.h"
#include "screens/status/ScreensLog.h"
#include "secpanel/CurPartition.h"
#include "secpanel/Panel.h"
#include "ui_VirtualKeypad.h"

#include <QButtonGroup>
#include <QPair>
#include <QTextCursor>
#include <QTimer>

namespace {

// Weight of the cursor cell in the "on" phase of a blinking cursor.
constexpr int BlinkWeight = 63;

} // namespace

VirtualKeypadPage::VirtualKeypadPage(PageManager* manager, QWidget* parent)
    : Page(manager, parent, false)
    , m_ui(new Ui::VirtualKeypadClass)
    , m_keyGroup(new QButtonGroup(this))
    , m_blinkTimer(new QTimer(this))
{
    m_ui->setupUi(this);
    m_ui->m_grpFunc->hide();
    m_displayLines = {m_ui->m_lblLine1, m_ui->m_lblLine2};

    const QPair<QAbstractButton*, int> keys[] = {
        {m_ui->m_btn1, 1}, {m_ui->m_btn2, 2}, {m_ui->m_btn3, 3}, {m_ui->m_btn4, 4},
        {m_ui->m_btn5, 5}, {m_ui->m_btn6, 6}, {m_ui->m_btn7, 7}, {m_ui->m_btn8, 8},
        {m_ui->m_btn9, 9}, {m_ui->m_btn0, 0}, {m_ui->m_btnAsterix, 10}, {m_ui->m_btnPound, 11},
        {m_ui->m_btnF1, 15}, {m_ui->m_btnF2, 16}, {m_ui->m_btnF3, 17}, {m_ui->m_btnF4, 18},
        {m_ui->m_btnF5, 19}, {m_ui->m_btnRight, 20}, {m_ui->m_btnLeft, 21},
    };
    for (const auto& key : keys) {
        m_keys.insert(key.first, key.second);
        m_keyGroup->addButton(key.first);
    }

    // No key tone and no keep-alive of the keypad's own: the panel answers
    // every key itself.
    connect(m_ui->m_btnClose, &QAbstractButton::clicked, this, [this] { m_manager->back(); });
    connect(m_keyGroup, qOverload<QAbstractButton*>(&QButtonGroup::buttonClicked), this,
            &VirtualKeypadPage::btnDown);
    connect(m_keyGroup, qOverload<QAbstractButton*>(&QButtonGroup::buttonClicked), this,
            &VirtualKeypadPage::keepAlive, Qt::UniqueConnection);

    secpanel::Panel* panel = m_manager->panel();
    connect(panel, qOverload<quint32, int, int, QByteArray&>(&secpanel::Panel::lcdUpdate), this,
            &VirtualKeypadPage::doLcdUpdate);
    connect(panel, &secpanel::Panel::lcdCursorUpdate, this, &VirtualKeypadPage::doLcdCursorUpdate);
    connect(panel, &secpanel::Panel::userActivityLeadIn, this, &VirtualKeypadPage::processNonConfigLeadIn);
    connect(panel, &secpanel::Panel::userActivityLeadout, this, &VirtualKeypadPage::processNonConfigLeadOut);
    connect(panel, &secpanel::Panel::interactiveServiceNotification, this,
            &VirtualKeypadPage::processInteractiveServiceNotification);
    secpanel::CurPartition* partition = m_manager->curPartition();
    connect(partition, &secpanel::Partition::leadOutChanged, this, &VirtualKeypadPage::processLeadOut);
    connect(partition, &secpanel::Partition::leadInChanged, this, &VirtualKeypadPage::processLeadIn);

    m_blinkTimer->setInterval(CursorBlinkMs);
    connect(m_blinkTimer, &QTimer::timeout, this, &VirtualKeypadPage::cursorBlinkTimeout);
}

VirtualKeypadPage::~VirtualKeypadPage()
{
    delete m_ui;
}

QTextEdit* VirtualKeypadPage::displayLine(int line) const
{
    return line >= 1 && line <= m_displayLines.size() ? m_displayLines.at(line - 1) : nullptr;
}

void VirtualKeypadPage::retranslate()
{
    m_ui->retranslateUi(this);
}

void VirtualKeypadPage::onEnter()
{
    emit inVKMode(true);
    m_interactiveService = false;
}

void VirtualKeypadPage::onExit()
{
    // The display is hidden now: nothing to blink.
    m_blinkTimer->stop();
    // The mode flag stays set until the panel has switched its keypad off.
    auto* command = new VirtualKeypadDisableCmd(m_manager, this);
    connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    connect(command, &GeneralCmd::succeeded, this, &VirtualKeypadPage::exitVK, Qt::QueuedConnection);
    command->execute();
}

bool VirtualKeypadPage::onBack(bool)
{
    return false;
}

void VirtualKeypadPage::btnDown(QAbstractButton* key)
{
    qCDebug(lcScreens, "[fn] -- %s", "void VirtualKeypadPage::btnDown(QAbstractButton*)");
    // Which key it was stays out of the log: the keys type access codes.
    qCDebug(lcScreens, "Key value: not logged");
    const int code = keyCode(key);
    if (code < 0)
        return;
    auto* command = new KeyPressedCmd(m_manager, code, this);
    connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    command->execute();
}

void VirtualKeypadPage::keepAlive()
{
    if (m_interactiveService)
        m_manager->setHomeTimeout(ServiceTimeoutMs);
    else
        m_manager->setHomeTimeout(m_manager->installerMode() ? -1 : PageTimeoutMs);
}

void VirtualKeypadPage::processLeadIn(int mode)
{
    if (!m_manager->vkMode())
        return;
    if (mode == InstallerMode) {
        // Installer programming on the panel's menus has no time limit, and
        // its keys do not start one.
        m_manager->setHomeTimeout(-1);
        m_manager->setInstallerMode(true);
        disconnect(m_keyGroup, qOverload<QAbstractButton*>(&QButtonGroup::buttonClicked), this,
                   &VirtualKeypadPage::keepAlive);
    } else if (mode == AccessCodeMode || mode == UserFunctionsMode || mode == UserActivityMode) {
        m_manager->setUserMode(true);
    }
}

void VirtualKeypadPage::processLeadOut(int mode)
{
    if (!m_manager->vkMode())
        return;
    if (mode == InstallerMode) {
        m_manager->setHomeTimeout(PageTimeoutMs);
        m_manager->setInstallerMode(false);
        connect(m_keyGroup, qOverload<QAbstractButton*>(&QButtonGroup::buttonClicked), this,
                &VirtualKeypadPage::keepAlive, Qt::UniqueConnection);
    } else if (mode == AccessCodeMode || mode == UserFunctionsMode || mode == UserActivityMode) {
        m_manager->setUserMode(false);
    }
}

void VirtualKeypadPage::processNonConfigLeadIn()
{
    processLeadIn(UserActivityMode);
}

void VirtualKeypadPage::processNonConfigLeadOut()
{
    processLeadOut(UserActivityMode);
}

void VirtualKeypadPage::processInteractiveServiceNotification(bool exited)
{
    m_manager->setHomeTimeout(exited ? PageTimeoutMs : ServiceTimeoutMs);
    m_interactiveService = !exited;
    if (exited)
        qCDebug(lcScreens, "Exited from Ineractive Service");
    else
        qCDebug(lcScreens, "Entered to Ineractive Service");
}

void VirtualKeypadPage::vkShowBackButton(bool show)
{
    m_ui->m_btnClose->setVisible(show);
}

void VirtualKeypadPage::exitVK()
{
    emit inVKMode(false);
    if (m_manager->isEnrolled())
        m_manager->setHomeTimeout(PageTimeoutMs);
    if (m_manager->userMode())
        m_manager->setUserMode(false);
    if (m_manager->installerMode())
        m_manager->setInstallerMode(false);
}

void VirtualKeypadPage::doLcdUpdate(quint32 type, int line, int col, QByteArray& text)
{
    if (type != 0)
        return;
    // Position and length only: the display may show what is being typed.
    qCDebug(lcScreens, "Line #: %d, Col #: %d", line, col);
    // The display has two lines: text for another has nowhere to go.
    QTextEdit* edit = displayLine(line);
    if (!edit) {
        qCWarning(lcScreens, "VirtualKeypadPage: display text for line %d ignored, the display has lines 1 and 2",
                  line);
        return;
    }
    const QString decoded = DisplayText::decode(text);
    qCDebug(lcScreens, "Message: %d characters", int(decoded.size()));
    // Every update rewrites the whole line; the column is not used.
    edit->setCurrentCharFormat(QTextCharFormat());
    edit->setPlainText(decoded);
}

void VirtualKeypadPage::doLcdCursorUpdate(quint8 type, quint8 line, quint8 col)
{
    qCDebug(lcScreens, "cursor type %d, line %d, col %d", type, line, col);
    // A cursor on a line the display does not have leaves the display as it
    // is. A cursor switched off names no place, so only a shown one is
    // checked. A cursor after the text of its line (the panel need not pad
    // a line to 16 characters) still clears the old mark; it has no cell to
    // mark until the line grows.
    if (type != NoCursor && !displayLine(line)) {
        qCWarning(lcScreens, "VirtualKeypadPage: cursor on line %d ignored, the display has lines 1 and 2", line);
        return;
    }

    m_cursorType = type;
    m_cursorLine = line;
    m_cursorCol = col;
    if (type == NoCursor) {
        qCDebug(lcScreens, " -> LED cursor is being reset!");
        m_blinkTimer->stop();
    } else if (type == BlinkingCursor) {
        if (!m_blinkTimer->isActive())
            m_blinkTimer->start();
        if (!m_blinkOn)
            qCDebug(lcScreens, "cursor type 2, in blinking mode, state=normal till next timer timeout,");
    } else {
        m_blinkTimer->stop();
    }
    drawCursor(type, line, col);
}

void VirtualKeypadPage::cursorBlinkTimeout()
{
    if (m_cursorType != BlinkingCursor)
        return;
    m_blinkOn = !m_blinkOn;
    drawCursor(m_cursorType, m_cursorLine, m_cursorCol);
}

void VirtualKeypadPage::drawCursor(int type, int line, int col)
{
    // A plain format on both lines also takes away an earlier cursor's
    // background and weight.
    QTextCharFormat plain;
    plain.setFontUnderline(false);
    for (QTextEdit* edit : qAsConst(m_displayLines)) {
        QTextCursor all(edit->document());
        all.select(QTextCursor::Document);
        all.setCharFormat(plain);
    }
    QTextEdit* edit = displayLine(line);
    if (type == NoCursor || !edit)
        return;

    QTextCursor cell(edit->document());
    // No character at the cursor's column: nothing to mark.
    if (!cell.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, col)
        || !cell.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, 1))
        return;
    QTextCharFormat mark;
    if (type == BlinkingCursor && m_blinkOn) {
        mark.setBackground(Qt::black);
        mark.setFontWeight(BlinkWeight);
    }
    mark.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    cell.setCharFormat(mark);
}
