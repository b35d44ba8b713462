/*
 * Drives the buzzer volume slider. Pressing the handle sets m_held, which makes valueChanged
 * ignore every value during the drag. Releasing clears it and passes the final value on, which
 * stores it and plays the tone.
 */
#include "screens/programming/BuzzerCtrlPage.h"

#include "app/framework/PageManager.h"
#include "app/framework/Settings.h"
#include "screens/status/ScreensLog.h"

#include "ui_BuzzerCtrlPage.h"

BuzzerCtrlPage::BuzzerCtrlPage(PageManager* manager, QWidget* parent)
    : Page(manager, parent, true)
    , m_ui(new Ui::BuzzerPageClass)
{
    m_ui->setupUi(this);
    connectBeeps();
    retranslate();
    connect(m_ui->m_title, &TitleBar::back, manager, [manager] { manager->back(); });
    // Set before the slots are connected, so the stored volume is neither written back nor beeped
    // while the page is built.
    m_ui->m_slider->setValue(Settings::instance()->buzzerVol());
    connect(m_ui->m_slider, &QSlider::valueChanged, this, &BuzzerCtrlPage::valueChanged);
    connect(m_ui->m_slider, &QSlider::sliderPressed, this, &BuzzerCtrlPage::sliderDown);
    connect(m_ui->m_slider, &QSlider::sliderReleased, this, &BuzzerCtrlPage::sliderUp);
}

BuzzerCtrlPage::~BuzzerCtrlPage()
{
    delete m_ui;
}

void BuzzerCtrlPage::retranslate()
{
    m_ui->retranslateUi(this);
    m_ui->m_title->setTitle(tr("BUZZER"));
    m_ui->m_title->retranslateBackButton();
}

void BuzzerCtrlPage::sliderDown()
{
    m_held = true;
}

void BuzzerCtrlPage::sliderUp()
{
    m_held = false;
    // Passed on even when the drag ends where it began, so the tone plays again.
    valueChanged(m_ui->m_slider->value());
}

void BuzzerCtrlPage::valueChanged(int v)
{
    if (m_held)
        return;
    qCDebug(lcScreens, "Buzzer volume changed to: %d", v);
    Settings::instance()->setBuzzerVol(v);
    // Stored first, so the key tone sounds at the new volume.
    m_manager->btnBeep();
}
