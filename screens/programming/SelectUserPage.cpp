/*
 * Runs the first page of user programming, where the user to program is chosen with the arrows or
 * by number on a pad. onEnter copies the panel's user numbers and starts reading their code and
 * tag flags in batches of BatchSize; each onProxTag merges a batch into m_flags and requests the
 * next one until a batch comes back short or the list ends. The arrows and the pad stay within the
 * users whose flags are loaded. Labels of users above KeptLabels are requested from the panel one
 * at a time, and the arrows stay disabled until the answer arrives. onBack uses m_leaving and
 * m_batchHeld so that no batch read starts while access-code programming is being left.
 */
#include "screens/programming/SelectUserPage.h"

#include "app/commands/ProxTagReadCmd.h"
#include "app/framework/PageManager.h"
#include "app/framework/Settings.h"
#include "app/framework/TextFit.h"
#include "app/framework/TitleBar.h"
#include "screens/programming/UserSettingsPage.h"
#include "screens/status/ScreensLog.h"
#include "secpanel/AccessCodes.h"
#include "secpanel/CurPartition.h"
#include "secpanel/LabelLayout.h"
#include "secpanel/Panel.h"
#include "ui_SelectUserPage.h"

#include <QButtonGroup>
#include <QEvent>

#include <utility>

namespace {

// Page indices of m_stkProgLayout; showUser shows the tag icon ahead of the code icon when a user
// has both.
enum { NothingIcon = 0, CodeIcon = 1, TagIcon = 2 };
// Page indices of m_stkLayout: the picture alone or the digit pad.
enum { PictureOnly = 0, Pad = 1 };
// The values in a user's flag set, as ProxTagReadCmd delivers them.
enum { CodeFlag = 0, TagFlag = 1 };

// The label line: the user's label in the smaller font.
const char* const kLabelStyle = "font: 18px;";
const char* const kTitleStyle = "font: 25px;";

} // namespace

SelectUserPage::SelectUserPage(PageManager* manager, QWidget* parent)
    : Page(manager, parent, true)
    , m_ui(new Ui::SelectUserPageClass)
    , m_digits(new QButtonGroup(this))
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("SelectUserPageClass"));
    m_ui->m_stkLayout->setCurrentIndex(PictureOnly);
    m_ui->m_stkProgLayout->setCurrentIndex(TagIcon);
    // A user's name shows in its own two lines, smaller where they are too
    // wide, never broken into more.
    m_ui->m_lbl->setWordWrap(false);

    QPushButton* const digits[] = {m_ui->m_btn0, m_ui->m_btn1, m_ui->m_btn2, m_ui->m_btn3, m_ui->m_btn4,
                                   m_ui->m_btn5, m_ui->m_btn6, m_ui->m_btn7, m_ui->m_btn8, m_ui->m_btn9};
    for (int d = 0; d < 10; ++d)
        m_digits->addButton(digits[d], d);

    connect(m_ui->m_title, &TitleBar::back, manager, [manager] { manager->back(); });
    connect(m_ui->m_btnKeypad, &QAbstractButton::toggled, this, &SelectUserPage::keypad);
    // toggled only fires on a change, so the button's initial state is applied by hand.
    keypad(m_ui->m_btnKeypad->isChecked());
    connect(m_ui->m_btnSelect, &QAbstractButton::clicked, this, &SelectUserPage::select);
    connect(m_ui->m_btnNext, &QAbstractButton::clicked, this, &SelectUserPage::nextUser);
    connect(m_ui->m_btnPrev, &QAbstractButton::clicked, this, &SelectUserPage::prevUser);
    connect(m_digits, &QButtonGroup::idClicked, this, &SelectUserPage::digit);
    connect(m_ui->m_btnClear, &QAbstractButton::clicked, this, &SelectUserPage::clear);

    m_settingsPage = new UserSettingsPage(manager, this, this);
    connect(m_settingsPage, &UserSettingsPage::refreshUserLabelInSelectUserPage, this,
            &SelectUserPage::refreshUserLabelInSelectUserPage);
    if (Settings* settings = Settings::instance())
        connect(settings, &Settings::userLabelChanged, this, &SelectUserPage::refreshUserLabelInSelectUserPage);
    connect(manager->panel(), &secpanel::Panel::gotUserLabelFromPanel, this, &SelectUserPage::gotUserLabelFromPanel);

    retranslate();
    connectBeeps();
    // m_users is still empty here, so the position is -1 and no user is shown.
    setDefaultUser();
}

SelectUserPage::~SelectUserPage()
{
    delete m_ui;
}

void SelectUserPage::retranslate()
{
    m_ui->m_btnSelect->setText(QCoreApplication::translate("SelectUserPageClass", "SELECT"));
    // The "USER CODE" prompt goes on the label line only while no user is shown; otherwise the
    // line keeps the user's label.
    if (number() == 0)
        m_ui->m_lbl->setText(QCoreApplication::translate("SelectUserPageClass", "USER CODE"));
    m_ui->m_btnClear->setText(QCoreApplication::translate("SelectUserPageClass", "C"));
    m_ui->m_btnKeypad->setText(QCoreApplication::translate("SelectUserPageClass", "Keypad"));
    m_ui->label_7->setText(QCoreApplication::translate("SelectUserPageClass", "T"));
    m_ui->m_title->retranslateBackButton();
}

void SelectUserPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    Page::changeEvent(event);
}

void SelectUserPage::onEnter()
{
    // The list is copied again on every entry, and the flags of an earlier entry are dropped, so
    // stale icons never show.
    m_users = m_manager->panel()->m_users;
    m_flags.clear();
    setDefaultUser();
    m_ui->m_btnKeypad->setChecked(false);
    keypad(false);
    m_batchIndex = 0;
    m_loadedCount = 0;
    m_batchHeld = false;
    readUserFlags();
    setArrowsEnabled(true);
}

bool SelectUserPage::onBack(bool)
{
    // Access-code programming ends before the page goes; a refusal keeps it.
    secpanel::AccessCodes* codes = m_manager->curPartition()->accessCodes();
    // While exitActivity runs, onProxTag holds back the next batch and records it in m_batchHeld.
    m_leaving = true;
    const bool refused = exitActivity(codes);
    m_leaving = false;
    const bool held = std::exchange(m_batchHeld, false);
    if (refused) {
        qCWarning(lcScreens, "SelectUserPage: leaving access-code programming failed, the page stays");
        // A refused leave keeps the page, so a batch that was held back is read now.
        if (held)
            readUserFlags();
        return true;
    }
    return false;
}

void SelectUserPage::onExit()
{
    endModeLeftBehind(m_manager->curPartition()->accessCodes());
    m_manager->setUserMode(false);
    // The code entry that led here goes as well; any other page stays.
    if (m_manager->currentPageName() == QLatin1String("CodePageClass"))
        m_manager->back();
}

void SelectUserPage::setup()
{
}

int SelectUserPage::number() const
{
    // 0 means no user; select, refreshUserLabelInSelectUserPage and retranslate all treat it that
    // way.
    return m_position >= 0 && m_position < m_users.size() ? m_users.at(m_position) : 0;
}

bool SelectUserPage::hasCode() const
{
    // A user whose flags are not yet read gets an empty set, so both hasCode and hasProx answer
    // false.
    return m_flags.value(number()).contains(CodeFlag);
}

bool SelectUserPage::hasProx() const
{
    return m_flags.value(number()).contains(TagFlag);
}

void SelectUserPage::setHasCode(bool has)
{
    auto it = m_flags.find(number());
    // Only users whose flags have been read can change.
    if (it == m_flags.end())
        return;
    // Removing the code empties the whole set, so the tag flag is dropped as well and the icon
    // falls back to nothing.
    if (has)
        it->insert(CodeFlag);
    else
        it->clear();
    showUser(true);
}

void SelectUserPage::setHasProx(bool has)
{
    auto it = m_flags.find(number());
    if (it == m_flags.end())
        return;
    if (has)
        it->insert(TagFlag);
    else
        it->remove(TagFlag);
    showUser(true);
}

void SelectUserPage::select()
{
    const int user = number();
    if (user == 0)
        return;
    m_settingsPage->setUser(this);
    m_settingsPage->setup();
    m_manager->showPage(m_settingsPage, false);
    m_ui->m_lblUC->setText(QString::number(user));
    refreshUserLabelInSelectUserPage();
}

int SelectUserPage::lastLoaded() const
{
    // The index of the last loaded user, or -1 when none is loaded: with 190 users listed and 95
    // loaded, it is 94.
    return qMin(m_loadedCount, int(m_users.size())) - 1;
}

void SelectUserPage::nextUser()
{
    ++m_position;
    // Going past the last loaded user wraps around to the first.
    if (m_position > lastLoaded())
        m_position = m_users.isEmpty() ? -1 : 0;
    askLabel(number());
    showUser(true);
}

void SelectUserPage::prevUser()
{
    if (m_position <= 0)
        m_position = qMax(lastLoaded(), m_users.isEmpty() ? -1 : 0);
    else
        --m_position;
    askLabel(number());
    showUser(true);
}

void SelectUserPage::askLabel(int user)
{
    // Labels up to KeptLabels are read from the settings, so only higher users need a request to
    // the panel.
    if (user <= KeptLabels)
        return;
    // A request that was not sent gets no answer to wait for.
    if (m_manager->panel()->requestUserLabel(user, 1))
        setArrowsEnabled(false);
    else
        qCWarning(lcScreens, "SelectUserPage: the label of user %d was not asked for", user);
}

void SelectUserPage::digit(int digit)
{
    QString text = m_ui->m_lblUC->text();
    // A fifth digit starts a new entry: "1234" followed by 5 becomes "5".
    if (text.size() > 3)
        text.clear();
    text += QString::number(digit);
    m_ui->m_lblUC->setText(text);
    const int typed = text.toInt();
    showLabel(typed);

    // With fewer than four digits, the page jumps to the typed user if that user is loaded, and to
    // the last loaded user otherwise. Typing 12 when user 12 sits at index 11 and 95 users are
    // loaded moves to index 11.
    if (text.size() < 4) {
        int index = m_users.indexOf(typed);
        if (index < 0 || index >= m_loadedCount) {
            qCDebug(lcScreens, "SelectUserPage: user %d is not a loaded user", typed);
            index = lastLoaded();
        }
        if (index < 0) {
            // Nothing loaded to fall back to: the current user stays.
            qCDebug(lcScreens, "SelectUserPage: no user flags loaded, user %d stays", number());
            index = m_position;
        }
        m_position = index;
        const int user = number();
        // The display is replaced by the chosen user's number, so the next digit is appended to
        // that number.
        m_ui->m_lblUC->setText(user ? QString::number(user) : QString());
        showLabel(user);
        if (user > KeptLabels)
            m_manager->panel()->requestUserLabel(user, 1);
        showUser(false);
        return;
    }

    const int index = m_users.indexOf(typed);
    // Four digits open a listed user directly, but user 1000 only once 1000 users are loaded; any
    // other four-digit entry returns to the first user.
    if (index >= 0 && (typed != 1000 || m_loadedCount >= 1000)) {
        m_position = index;
        showUser(false);
        select();
        return;
    }
    setDefaultUser();
}

void SelectUserPage::setDefaultUser()
{
    m_position = m_users.isEmpty() ? -1 : 0;
    showUser(true);
}

void SelectUserPage::keypad(bool on)
{
    m_ui->m_stkLayout->setCurrentIndex(on ? Pad : PictureOnly);
    if (on)
        m_ui->m_lblUC->clear();
}

void SelectUserPage::clear()
{
    m_ui->m_lblUC->clear();
}

void SelectUserPage::refreshUserLabelInSelectUserPage()
{
    const int user = number();
    if (user == 0)
        return;
    showLabel(user);
}

void SelectUserPage::showLabel(int user)
{
    Settings* settings = Settings::instance();
    m_ui->m_lbl->setStyleSheet(QLatin1String(kLabelStyle));
    const QString label = settings ? settings->label(Settings::UserLabel, user) : QString();
    TextFit::show(m_ui->m_lbl, secpanel::LabelLayout::twoLines(label).trimmed(), TextFit::LegiblePx);
}

void SelectUserPage::gotUserLabelFromPanel()
{
    setArrowsEnabled(true);
}

void SelectUserPage::setArrowsEnabled(bool enabled)
{
    m_ui->m_btnPrev->setEnabled(enabled);
    m_ui->m_btnNext->setEnabled(enabled);
}

void SelectUserPage::readUserFlags()
{
    // Batch n covers the users at list positions n*95 through n*95+94; the last batch may be
    // shorter.
    m_batch = m_users.mid(m_batchIndex * BatchSize, BatchSize);
    if (m_batch.isEmpty()) {
        qCWarning(lcScreens, "SelectUserPage: the panel lists no users");
        return;
    }
    auto* command = new ProxTagReadCmd(m_manager, m_batch, this);
    // The command deletes itself once it completes.
    connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    connect(command, &ProxTagReadCmd::proxTag, this, &SelectUserPage::onProxTag);
    command->execute();
}

void SelectUserPage::onProxTag(const QMap<int, QSet<int> >& flags)
{
    for (auto it = flags.begin(); it != flags.end(); ++it)
        m_flags.insert(it.key(), it.value());
    showUser(true);
    const int next = (m_batchIndex + 1) * BatchSize;
    // A full batch with more users behind it leads on to the next batch. With 200 users the
    // batches hold 95, 95 and 10, and m_loadedCount ends at 200; with exactly 190 users the second
    // full batch ends the reading at 190.
    if (flags.size() == BatchSize && next < m_users.size()) {
        ++m_batchIndex;
        // Not while access-code programming is left, nor after the page has
        // gone: the panel is leaving the mode the read needs. A refused
        // leave reads on.
        if (m_leaving || !m_manager->isInHistory(this)) {
            qCDebug(lcScreens, "SelectUserPage: the page is left, user flags from %d not read", next + 1);
            // The batch is held only while leaving; once the page is gone it is dropped, and the
            // next onEnter starts again from the first batch.
            m_batchHeld = m_leaving;
            return;
        }
        readUserFlags();
        return;
    }
    m_loadedCount = m_batchIndex * BatchSize + flags.size();
    qCDebug(lcScreens, "SelectUserPage: flags of %d users loaded", m_loadedCount);
}

void SelectUserPage::showUser(bool withNumber)
{
    const int user = number();
    // Without withNumber, the pad display and the label line are left as they are, as digit sets
    // them itself.
    if (withNumber) {
        m_ui->m_lblUC->setText(user ? QString::number(user) : QString());
        refreshUserLabelInSelectUserPage();
    }
    const QSet<int> flags = m_flags.value(user);
    m_ui->m_stkProgLayout->setCurrentIndex(flags.contains(TagFlag)    ? TagIcon
                                     : flags.contains(CodeFlag) ? CodeIcon
                                                                : NothingIcon);
}
