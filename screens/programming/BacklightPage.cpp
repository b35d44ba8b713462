/*
 * Binds the display options page to the settings. The brightness slider writes its level straight
 * into the settings, and the idle slider stores its position as milliseconds. The exclusive mode
 * button group emits SSModeChanged, which the constructor routes to the settings. The constructor
 * reads each stored value before connecting the matching signal, so building the page writes
 * nothing back. Slider moves also keep the panel alive, and a change of the extra-power setting
 * recomputes the brightness range.
 */
#include "screens/programming/BacklightPage.h"

#include "app/framework/PageManager.h"
#include "app/framework/Settings.h"
#include "app/framework/SliderButton.h"
#include "screens/status/ScreensLog.h"

#include "ui_BacklightPage.h"

#include <QButtonGroup>
#include <QTime>

namespace {

// The values are both the button ids in the group and the screen-saver mode numbers stored in the
// settings.
enum Mode { ClockMode = 0, BlankMode = 1, PhotoMode = 2, OffMode = 3 };

// The idle slider counts tens of seconds.
constexpr int BlankUnitSeconds = 10;

const char kBadMode[] = "SSMOde should be between 0 to 3, if we are here, something is wrong";

bool validMode(int mode)
{
    return mode >= ClockMode && mode <= OffMode;
}

} // namespace

BacklightPage::BacklightPage(PageManager* manager, QWidget* parent)
    : Page(manager, parent, true)
    , m_group(new QButtonGroup(this))
    , m_ui(new Ui::BacklightPageClass)
{
    m_ui->setupUi(this);
    connectBeeps();
    Settings* settings = Settings::instance();

    // The range comes first because QSlider clamps a value to its current range, so a stored level
    // set earlier could be cut to the default range.
    setMax();
    // The settings give a stored level only within the slider's range.
    m_ui->m_slider->setValue(settings->brightness());
    connect(m_ui->m_slider, &QSlider::valueChanged, settings, &Settings::setBrightness);
    connect(m_ui->m_slider, &QSlider::valueChanged, this, &BacklightPage::extendPageTimeOut);

    // Stored milliseconds become slider steps, truncated: 305000 ms gives 30, shown as 0:05:00.
    m_ui->m_sldBlank->setValue(settings->blanking() / (BlankUnitSeconds * 1000));
    connect(m_ui->m_sldBlank, &QSlider::valueChanged, this, &BacklightPage::setBlank);
    connect(m_ui->m_sldBlank, &QSlider::valueChanged, this, &BacklightPage::extendPageTimeOut);

    m_group->setExclusive(true);
    m_group->addButton(m_ui->m_btnClock, ClockMode);
    m_group->addButton(m_ui->m_btnBlank, BlankMode);
    m_group->addButton(m_ui->m_btnPhoto, PhotoMode);
    m_group->addButton(m_ui->m_btnOff, OffMode);
    // Checking a button from code does not emit idClicked, and the handler is connected only
    // afterwards, so the stored mode is not written again.
    setSSModeAfterPowerUp(settings->ssMode());
    connect(m_group, &QButtonGroup::idClicked, this, &BacklightPage::clockBlankPhotoOffMode);

    connect(this, &BacklightPage::SSModeChanged, settings, &Settings::setSSMode);
    // When the range shrinks, QSlider clamps the value and emits valueChanged, which stores the
    // clamped level.
    connect(settings, &Settings::extraPowerChanged, this, &BacklightPage::setMax);
    connect(m_ui->m_title, &TitleBar::back, manager, [manager] { manager->back(); });
    retranslate();
}

BacklightPage::~BacklightPage()
{
    delete m_ui;
}

void BacklightPage::retranslate()
{
    m_ui->retranslateUi(this);
    m_ui->m_title->setTitle(tr("Display Options"));
    m_ui->m_title->retranslateBackButton();
    // Each of the four mode buttons is taken as a SliderButton and gets its state texts in the new
    // language.
    for (QAbstractButton* button : m_group->buttons())
        static_cast<SliderButton*>(button)->setStateTexts();
    // Stores the idle time again, in whole tens of seconds.
    setBlank(Settings::instance()->blanking() / (BlankUnitSeconds * 1000));
    // The mode shown, which is OFF for a stored mode out of range (logged
    // once, when the page was built).
    setScreenOffAfterLabel(m_group->checkedId());
}

QString BacklightPage::durationText(int seconds)
{
    if (seconds == 0)
        return tr("Never");
    // QTime wraps at midnight: 90 gives "0:01:30" and 3600 gives "1:00:00".
    return QTime(0, 0).addSecs(seconds).toString(QStringLiteral("H:mm:ss"));
}

void BacklightPage::setMax()
{
    const int max = Settings::instance()->maxBrightness();
    m_ui->m_slider->setMaximum(max);
    // With a maximum of 255 the floor and the page step are both 25, so the slider cannot go below
    // a tenth of the maximum.
    m_ui->m_slider->setMinimum(max / 10);
    m_ui->m_slider->setPageStep(max / 10);
}

void BacklightPage::setBlank(int v)
{
    // Position 3 shows "0:00:30" and stores 30000 ms, while position 0 shows "Never" and stores 0.
    m_ui->m_lblBlank->setText(durationText(v * BlankUnitSeconds));
    Settings::instance()->setBlanking(v * BlankUnitSeconds * 1000);
}

void BacklightPage::setScreenOffAfterLabel(int mode)
{
    switch (mode) {
    case ClockMode:
        m_ui->m_lbl_3->setText(tr("Clock Mode After:"));
        break;
    case BlankMode:
        m_ui->m_lbl_3->setText(tr("Blank Mode After:"));
        break;
    case PhotoMode:
        m_ui->m_lbl_3->setText(tr("Photo Mode After:"));
        break;
    case OffMode:
        m_ui->m_lbl_3->clear();
        break;
    default:
        qCWarning(lcScreens, "%s", kBadMode);
        m_ui->m_lbl_3->clear();
        break;
    }
    // Without a saver the idle time has no meaning; it stays stored.
    const bool idle = mode >= ClockMode && mode < OffMode;
    m_ui->m_lblBlank->setVisible(idle);
    m_ui->m_sldBlank->setVisible(idle);
}

void BacklightPage::setSSModeAfterPowerUp(int mode)
{
    if (!validMode(mode)) {
        // Shown as OFF; the stored value stays until the user picks a mode.
        qCWarning(lcScreens, "%s", kBadMode);
        mode = OffMode;
    }
    // After the check the mode is 0 to 3, so the group has a button for it.
    m_group->button(mode)->setChecked(true);
    setScreenOffAfterLabel(mode);
}

void BacklightPage::clockBlankPhotoOffMode(int id)
{
    // A press on the mode already stored sends nothing. If the stored mode is out of range and
    // shown as OFF, pressing OFF does store 3.
    if (!validMode(id) || id == Settings::instance()->ssMode())
        return;
    emit SSModeChanged(id);
    setScreenOffAfterLabel(id);
}

void BacklightPage::extendPageTimeOut()
{
    m_manager->keepPanelAlive();
}
