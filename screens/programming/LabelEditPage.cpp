/*
 * A label editor window. setLabel() checks a type and index, loads the stored label cut to what
 * fits, and sets the field's limits. The user types with the on-screen keyboard or the character
 * map, switched by one button. SAVE writes the text to the settings object, emits saved() and
 * hides the window. A LabelFitValidator on the text field refuses typing that the panel's layout
 * would cut, and no button takes focus away from the field.
 */
#include "screens/programming/LabelEditPage.h"

#include "app/framework/PageManager.h"
#include "app/framework/Settings.h"
#include "screens/programming/LabelFitValidator.h"
#include "screens/status/ScreensLog.h"
#include "secpanel/LabelLayout.h"
#include "secpanel/Panel.h"

#include "ui_LabelEditPage.h"

#include <QAbstractButton>
#include <QEvent>

namespace {

// Indices of the two panels in the mode stack.
enum Mode { KeyboardMode = 0, CharMapMode = 1 };

// The numbers each label type has: zones 1-128, partitions 1-8, outputs
// 1-32, users 1-1000; the three system labels have no number.
bool indexInRange(int type, int index)
{
    // Label types without a case take any index; LabelsPage passes 0 for them.
    switch (type) {
    case Settings::ZoneLabel:
        return index >= 1 && index <= Settings::MaxZones;
    case Settings::PartitionLabel:
        return index >= 1 && index <= Settings::MaxPartitions;
    case Settings::OutputLabel:
        return index >= 1 && index <= Settings::MaxPartitions * Settings::OutputsPerPartition;
    case Settings::UserLabel:
        return index >= 1 && index <= Settings::MaxUsers;
    default:
        return true;
    }
}

} // namespace

// Indexed by label type in the order the header lists: partition and user labels allow 14
// characters, zone, output and fire zone labels 28, and the other two 32.
const int LabelEditPage::maxLength[LabelEditPage::TypeCount] = {28, 14, 28, 28, 32, 32, 14};

LabelEditPage::LabelEditPage(PageManager* manager, QWidget* parent)
    : Page(manager, parent, false)
    , m_ui(new Ui::LabelEditPageClass)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("LabelEditPageClass"));
    // Parented to the text field, so the field deletes it.
    m_fit = new LabelFitValidator(m_ui->m_txtLabel);
    m_ui->m_txtLabel->setValidator(m_fit);
    // Puts the background image under the other widgets.
    m_ui->m_lblBG->lower();
    updateLanguage();

    connect(m_ui->m_title, &TitleBar::back, this, &QWidget::hide);
    connect(m_ui->m_btnSave, &QAbstractButton::clicked, this, &LabelEditPage::save);
    // Connected after save(), so saved() is emitted while the editor is still visible, and the
    // editor hides afterwards.
    connect(m_ui->m_btnSave, &QAbstractButton::clicked, this, &QWidget::hide);
    connect(m_ui->m_btnMode, &QAbstractButton::clicked, this, &LabelEditPage::switchMode);
    // This also sets the mode button's caption to match the panel now shown.
    switchMode();

    // The text field keeps the focus whatever is pressed; every press
    // beeps and keeps the panel and the return-home timer alive.
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QAbstractButton::clicked, m_manager, &PageManager::btnBeep);
    }
}

LabelEditPage::~LabelEditPage()
{
    delete m_ui;
}

void LabelEditPage::updateLanguage()
{
    m_ui->m_title->setTitle(tr("Edit Label"));
    const Settings* settings = Settings::instance();
    // Without a settings object the keyboard falls back to "en"; without a panel the character map
    // gets a null codec.
    m_ui->m_kb->setLanguage(settings ? settings->language() : QStringLiteral("en"));
    secpanel::Panel* panel = m_manager->panel();
    m_ui->m_cm->setCharacters(panel ? panel->codec() : nullptr);
}

void LabelEditPage::setLabel(int type, int id, int index)
{
    // Checked before maxLength is indexed, because the table has only TypeCount entries.
    if (type < 0 || type >= TypeCount) {
        qCWarning(lcScreens, "LabelEditPage: label type %d out of range, ignored", type);
        return;
    }
    if (!indexInRange(type, index)) {
        qCWarning(lcScreens, "LabelEditPage: label %d of type %d out of range, ignored", index, type);
        return;
    }
    m_labelType = type;
    m_labelId = id;
    m_index = index;
    qCDebug(lcScreens, "%s:%d: MaxLabelLen= %d", Q_FUNC_INFO, __LINE__, maxLength[type]);

    m_ui->m_txtLabel->setMaxLength(maxLength[type]);
    // The panel lays out every label but a user's, which travels as it is.
    const int laidOut = type == Settings::UserLabel ? 0 : maxLength[type];
    // A length of 0 lets the validator take any text, which is the case for user labels.
    m_fit->setLength(laidOut);
    const Settings* settings = Settings::instance();
    // A stored label the panel would cut is cut here as well, to the longest
    // start that keeps every character; the stored one stays until SAVE.
    QString text = settings ? settings->label(type, index).trimmed() : QString();
    // Example: a partition label is first cut to 14 characters. Then the last character, and any
    // blanks it leaves at the end, are dropped until the layout fits.
    text.truncate(maxLength[type]);
    while (laidOut > 0 && !secpanel::LabelLayout::fits(text, laidOut)) {
        text.chop(1);
        text = text.trimmed();
    }
    m_ui->m_txtLabel->setText(text);
    // Selected so that the first key typed replaces the whole label.
    m_ui->m_txtLabel->selectAll();
    m_ui->m_cm->reset();
    m_ui->m_kb->reset();
    // The editor always opens on the keyboard.
    if (m_ui->m_stkModeLayout->currentIndex() == CharMapMode)
        switchMode();
}

QString LabelEditPage::text() const
{
    return m_ui->m_txtLabel->text();
}

void LabelEditPage::save()
{
    qCDebug(lcScreens, "Saving label %d:%d, button:%d", m_labelId, m_index, m_labelType);
    // Without a settings object nothing is stored, but saved() is still emitted.
    if (Settings* settings = Settings::instance())
        settings->setLabel(m_labelType, m_index, m_ui->m_txtLabel->text(), false);
    emit saved();
}

void LabelEditPage::switchMode()
{
    // Toggles the stack between its two indices.
    m_ui->m_stkModeLayout->setCurrentIndex(m_ui->m_stkModeLayout->currentIndex() == KeyboardMode ? CharMapMode : KeyboardMode);
    setModeCaption();
}

void LabelEditPage::setModeCaption()
{
    m_ui->m_btnMode->setText(m_ui->m_stkModeLayout->currentIndex() == CharMapMode ? tr("Keyboard") : tr("Character Map"));
}

void LabelEditPage::showEvent(QShowEvent* event)
{
    // A window of its own over the main window: it takes the keys.
    if (const QWidget* main = m_manager->window(); main != this && main->isVisible())
        move(main->pos());
    // Raised and activated so it sits above the main window and receives the keys; the focus then
    // goes to the text field.
    raise();
    activateWindow();
    m_ui->m_txtLabel->setFocus(Qt::OtherFocusReason);
    Page::showEvent(event);
}

void LabelEditPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // retranslateUi() resets the designer texts, so the back button, the title and the mode
        // caption are set again afterwards.
        m_ui->retranslateUi(this);
        m_ui->m_title->retranslateBackButton();
        m_ui->m_title->setTitle(tr("Edit Label"));
        setModeCaption();
    }
    Page::changeEvent(event);
}
