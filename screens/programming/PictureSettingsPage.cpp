/*
 * Lets the user set how long photos run before blanking and how often they change, with one slider
 * each in whole minutes and whole seconds. Every slider move writes the new value to Settings in
 * milliseconds, updates its label and keeps the panel alive. A button opens the photo selection
 * page through the page manager.
 */
#include "screens/programming/PictureSettingsPage.h"

#include "app/framework/PageManager.h"
#include "app/framework/Settings.h"
#include "screens/programming/BacklightPage.h"

#include "ui_PictureSettingsPage.h"

PictureSettingsPage::PictureSettingsPage(PageManager* manager, QWidget* parent)
    : Page(manager, parent, true)
    , m_ui(new Ui::PhotoOptionsPageClass)
{
    m_ui->setupUi(this);
    connectBeeps();
    retranslate();
    connect(m_ui->m_title, &TitleBar::back, manager, [manager] { manager->back(); });

    Settings* settings = Settings::instance();
    // The slider is set before its signals are connected, so this does not call setPhoto; its
    // label was already written by retranslate above. Integer division truncates, e.g. 150000 ms
    // shows as 2 minutes.
    m_ui->m_sldPhoto->setValue(settings->photoBlanking() / 60000);
    connect(m_ui->m_sldPhoto, &QSlider::valueChanged, this, &PictureSettingsPage::setPhoto);
    connect(m_ui->m_sldPhoto, &QSlider::valueChanged, this, &PictureSettingsPage::extendPageTimeOut);
    m_ui->m_sldTrans->setValue(settings->photoTransition() / 1000);
    connect(m_ui->m_sldTrans, &QSlider::valueChanged, this, &PictureSettingsPage::setTransition);
    connect(m_ui->m_sldTrans, &QSlider::valueChanged, this, &PictureSettingsPage::extendPageTimeOut);
    connect(m_ui->m_btnSelectPhotos, &QAbstractButton::clicked, this, &PictureSettingsPage::photoSelect);
}

PictureSettingsPage::~PictureSettingsPage()
{
    delete m_ui;
}

void PictureSettingsPage::retranslate()
{
    m_ui->retranslateUi(this);
    m_ui->m_title->setTitle(tr("Photo Frame Options"));
    m_ui->m_title->retranslateBackButton();
    // Both are stored again, in whole minutes and whole seconds.
    Settings* settings = Settings::instance();
    setPhoto(settings->photoBlanking() / 60000);
    setTransition(settings->photoTransition() / 1000);
}

void PictureSettingsPage::setPhoto(int v)
{
    // The label text is built from seconds, hence v × 60; 0 shows "Never".
    m_ui->m_lblPhoto->setText(v == 0 ? tr("Never") : BacklightPage::durationText(v * 60));
    Settings::instance()->setPhotoBlanking(v * 60000);
}

void PictureSettingsPage::setTransition(int v)
{
    m_ui->m_lblTransition->setText(v == 0 ? tr("Never") : BacklightPage::durationText(v));
    // Seconds are stored as milliseconds, e.g. 5 becomes 5000.
    Settings::instance()->setPhotoTransition(v * 1000);
}

void PictureSettingsPage::photoSelect()
{
    m_manager->showPhotoSelectPage(0);
}

void PictureSettingsPage::extendPageTimeOut()
{
    // Runs on every move of either slider, besides the setting it changes.
    m_manager->keepPanelAlive();
}
