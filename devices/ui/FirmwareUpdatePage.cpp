/*
 * Holds at most one verified UpdatePackage, found through a replaceable finder each time the page
 * is shown. It is dropped on hide, when AC is missing, and before each new search. Update checks
 * AC, runs the agreement dialog modally and checks AC again. doUpdate then starts that same
 * package while four LEDs blink, and exitNow follows whether or not the start succeeded.
 */
#include "devices/ui/FirmwareUpdatePage.h"

#include "app/framework/PageManager.h"
#include "app/framework/Settings.h"
#include "devices/DevicesTiming.h"
#include "devices/LEDWorker.h"
#include "devices/ui/EULAView.h"
#include "ui_FirmwareUpdatePage.h"

#include <QCoreApplication>
#include <QRegularExpression>

FirmwareUpdatePage::FirmwareUpdatePage(PageManager* manager, QWidget* parent)
    : Page(manager, parent, false)
    , m_ui(new Ui::FirmwareUpdatePageClass)
    , m_finder(&findUpdatePackage)
{
    m_ui->setupUi(this);
    retranslate();
    connect(m_ui->m_title, &TitleBar::back, manager, [manager] { manager->back(); });
    m_ui->m_lblCur->setText(displayVersion(QCoreApplication::applicationVersion()));
    connect(m_ui->m_btnUpdate, &QPushButton::clicked, this, &FirmwareUpdatePage::scheduleUpdate);
}

FirmwareUpdatePage::~FirmwareUpdatePage()
{
    delete m_ui;
}

QString FirmwareUpdatePage::displayVersion(const QString& text)
{
    // "12345678 2.3.1" gives "2.3.1"; text without exactly eight leading digits followed by a
    // blank is returned unchanged, and so is "123456789 x".
    static const QRegularExpression stamped(QStringLiteral("^\\d{8} (.*)"));
    const QRegularExpressionMatch match = stamped.match(text);
    return match.hasMatch() ? match.captured(1) : text;
}

void FirmwareUpdatePage::refresh()
{
    // The previous copy is dropped before looking again, so an old package is never shown or
    // started after a failed search.
    m_package = UpdatePackage();
    if (!checkAC())
        return;
    m_package = m_finder();
    // The search lets the event loop run: the page may have been left
    // meanwhile, and its copy is not kept for a page no one sees.
    if (!isVisible()) {
        m_package = UpdatePackage();
        return;
    }
    // version() runs the copy and may wait up to its time-out; an empty answer covers both a null
    // package and one that gave no answer.
    const QString version = m_package.version();
    if (version.isEmpty()) {
        showNoUpdate(tr("None Found"));
        return;
    }
    m_ui->m_lblSD->setText(displayVersion(version));
    m_ui->m_btnUpdate->show();
}

void FirmwareUpdatePage::retranslate()
{
    m_ui->retranslateUi(this);
    m_ui->m_title->setTitle(tr("Firmware Update"));
    m_ui->m_title->retranslateBackButton();
}

void FirmwareUpdatePage::setPackageFinder(std::function<UpdatePackage()> finder)
{
    m_finder = std::move(finder);
}

void FirmwareUpdatePage::doUpdate()
{
    m_manager->showAlertNoWait(
        tr("Updating firmware.  DO NOT remove power during this process.  Unit will reboot when complete"), 0,
        devices::timing::UpdateMessageMs);
    LEDWorker* leds = LEDWorker::instance(m_manager);
    for (int led : {LEDTable::Armed, LEDTable::Ready, LEDTable::AC, LEDTable::Trouble})
        leds->overrideLEDPattern(LEDTable::PatternBlink, led, true);
    leds->startSyncPattern();
    // Lets the alert and the blinking LEDs reach the screen before the package is started.
    QCoreApplication::processEvents();
    if (m_package.start()) {
        emit firmwareUpdated();
        return;
    }
    m_manager->showAlertNoWait(tr("Failed to Update firmware."), 0, devices::timing::UpdateMessageMs);
    // Only failure undoes the LED overrides; after a successful start the LEDs keep blinking.
    leds->restoreLEDPattern();
}

void FirmwareUpdatePage::scheduleUpdate()
{
    // Mains power may have gone since the page was shown, also while the
    // agreement was being read.
    if (!checkAC())
        return;
    // The dialog is modal and lives on the stack, so it is destroyed when this method returns.
    EULAView agreement(m_manager);
    agreement.loadFile();
    if (agreement.exec() != QDialog::Accepted || !checkAC())
        return;
    doUpdate();
    // Emitted after doUpdate whatever its outcome.
    emit exitNow();
}

void FirmwareUpdatePage::showEvent(QShowEvent* event)
{
    refresh();
    Page::showEvent(event);
}

void FirmwareUpdatePage::hideEvent(QHideEvent* event)
{
    m_package = UpdatePackage();
    Page::hideEvent(event);
}

bool FirmwareUpdatePage::checkAC()
{
    const Settings* settings = Settings::instance();
    // A missing Settings instance counts as no AC.
    if (settings && settings->acPresent())
        return true;
    m_package = UpdatePackage();
    showNoUpdate(tr("AC Required"));
    return false;
}

void FirmwareUpdatePage::showNoUpdate(const QString& text)
{
    m_ui->m_lblSD->setText(text);
    m_ui->m_btnUpdate->hide();
}
