#include "anvil/anvil.h"

#include "anvil/AnvilLog.h"
#include "anvil/AnvilTiming.h"
#include "anvil/BootStream.h"
#include "anvil/Buttons.h"
#include "anvil/Calibrate.h"
#include "anvil/Mount.h"
#include "anvil/PassthroughPort.h"
#include "anvil/RootFS.h"
#include "anvil/SdCardTest.h"
#include "anvil/TestProto.h"
#include "anvil/UBIAttach.h"
#include "platform/RegularFile.h"
#include "devices/PhotoImage.h"
#include "devices/SDMon.h"
#include "platform/BoardRevision.h"
#include "platform/LogExcerpt.h"
#include "platform/RootPath.h"
#include "ui_anvil.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

namespace {

const char kBuzzerFile[] = "/sys/class/leds/buzzer/brightness";
const char kLedDir[] = "/sys/class/leds";
const char kPatternDir[] = "/home/default";
const char kPassthroughDevice[] = "/dev/ttySP0";
const char kLedFile[] = "/sys/class/leds/%1/brightness";
const char kHomeLedFile[] = "/sys/class/leds/home/brightness";
const char kBacklightFile[] = "/sys/class/backlight/mxs-bl/brightness";
const char kGpioExport[] = "/sys/class/gpio/export";
const char kBiasValue[] = "/sys/class/gpio/gpio62/value";
const char kBiasActiveLow[] = "/sys/class/gpio/gpio62/active_low";
const char kBiasDirection[] = "/sys/class/gpio/gpio62/direction";
const char kVoltageFile[] = "/sys/class/power_supply/marlow/voltage_now";
// The voltage in microvolts and its line feed, with room to spare.
const qint64 kVoltageLineBytes = 32;
const char kFlashedVersionFile[] = "/mnt/usr/lib/panel/version";
const char kVersionFile[] = "/usr/lib/panel/version";
const qint64 kVersionBytes = 256;
const char kFirmwareRoot[] = "/boot";
const char kMountedEtc[] = "/mnt/etc";
const char kMountedPointercal[] = "/mnt/etc/pointercal";
const int kLastStage = 3;
const char kStartupPattern[] = "varden.png";
const int kDefaultRate = 115200;
// Windows this high or lower have no room for the corner check boxes.
const int kCheckRowsMinHeight = 400;

// The rate of the line from "-b <rate>"; the station and the serial module
// share it.
int passthroughRate(const QStringList& arguments)
{
    const int at = arguments.indexOf(QStringLiteral("-b"));
    if (at < 0 || at + 1 >= arguments.size())
        return kDefaultRate;
    const int rate = arguments.at(at + 1).toInt();
    switch (rate) {
    case 9600:
    case 19200:
    case 38400:
    case 57600:
    case 115200:
        qCDebug(lcAnvil, "Using baud rate %d", rate);
        return rate;
    default:
        qCDebug(lcAnvil, "Invalid Petrel baud rate specified, defaulting to %d", kDefaultRate);
        return kDefaultRate;
    }
}

// Writes text to a board file, opened for this one write.
bool writeBoardFile(const char* boardPath, const QByteArray& text)
{
    QFile file;
    if (!RegularFile::openDevice(file, RootPath::map(QString::fromLatin1(boardPath)), QIODevice::WriteOnly))
        return false;
    return file.write(text) == text.size();
}

QByteArray number(uint value)
{
    return QByteArray::number(value);
}

// The last entry of dir (in name order) matching the filters, or empty.
QString lastEntry(const QDir& dir, const QStringList& nameFilters, QDir::Filters filters)
{
    const QFileInfoList entries = dir.entryInfoList(nameFilters, filters, QDir::Name);
    return entries.isEmpty() ? QString() : entries.last().filePath();
}

} // namespace

anvil::anvil(const QStringList& arguments)
    : QWidget(nullptr)
    , ui(new Ui::anvilClass)
{
    ui->setupUi(this);
    m_progressBars = {ui->m_progBoot, ui->m_progScan, ui->m_progFlash, ui->m_progFormat};

    // The flash: the boot stream first, then the root file system. The
    // stage advances before the root file system tool starts.
    m_bootStream = new BootStream(this);
    m_rootFS = new RootFS(this);
    connect(m_bootStream, &MFProc::status, this, &anvil::status);
    connect(m_bootStream, &MFProc::complete, this, &anvil::next);
    connect(m_bootStream, &MFProc::complete, m_rootFS, &MFProc::start);
    connect(m_bootStream, &MFProc::failed, this, &anvil::failed);
    connect(m_rootFS, &MFProc::status, this, &anvil::status);
    // The tool's successful end finishes the flash whatever stage its
    // output reached; otherwise a tool that printed fewer progress lines
    // would leave the flash running for good.
    connect(m_rootFS, &MFProc::complete, this, [this] {
        m_stage = qMax(m_stage, kLastStage);
        next();
    });
    connect(m_rootFS, &RootFS::next, this, &anvil::next);
    connect(m_rootFS, &MFProc::failed, this, &anvil::failed);

    m_buzzerFile = new QFile(RootPath::map(kBuzzerFile), this);
    if (!RegularFile::openDevice(*m_buzzerFile, m_buzzerFile->fileName(), QIODevice::WriteOnly))
        qCWarning(lcAnvil, "Failed to open buzzer file");

    setLeds(true);

    // The buzzer sounds while the home key is held.
    m_buttons = new Buttons(boardRevision(), this);
    connect(m_buttons, &Buttons::home, this, &anvil::buzzer);

    // Each request of the station reaches its action here.
    m_testProto = new TestProto(arguments, this);
    connect(m_testProto, &TestProto::testExit, this, &anvil::testExit);
    connect(m_testProto, &TestProto::setBacklight, this, &anvil::setBacklight);
    connect(m_testProto, &TestProto::setBiasPower, this, &anvil::setBiasPower);
    connect(m_testProto, &TestProto::setLeds, this, qOverload<uint>(&anvil::setLeds));
    connect(m_testProto, &TestProto::setBuzzer, this, &anvil::setBuzzer);
    connect(m_testProto, &TestProto::readSdCard, this, &anvil::readSdCard);
    connect(m_testProto, &TestProto::setLCDTestPattern, this, &anvil::setLCDTestPattern);
    connect(m_testProto, &TestProto::setHomeLed, this, &anvil::setHomeLed);
    connect(m_testProto, &TestProto::setCalibrate, this, &anvil::setCalibrate);
    connect(m_testProto, &TestProto::tsTestEnable, this, &anvil::tsTestEnable);
    connect(m_testProto, &TestProto::passthroughEnable, this, &anvil::passthroughEnable);
    connect(m_testProto, &TestProto::passthrough, this, &anvil::passthrough);
    connect(m_testProto, &TestProto::flashStart, this,
            qOverload<bool, QString>(&anvil::startFlash));
    connect(m_testProto, &TestProto::flashQuery, this, &anvil::flashQuery);
    connect(m_testProto, &TestProto::mountStart, this, &anvil::doMount);
    connect(m_testProto, &TestProto::buttonRequest, this, &anvil::buttonRequest);
    connect(m_testProto, &TestProto::readVoltage, this, &anvil::readVoltage);
    connect(m_testProto, &TestProto::getVersion, this, &anvil::getVersion);
    connect(this, &anvil::sendReadSdCardResp, m_testProto, &TestProto::sendReadSdCardResp);

    openPassthroughPort(arguments);

    // Answers the station with Ack or Nak before Ready.
    setLCDTestPattern(QString::fromLatin1(kStartupPattern));

    connect(ui->m_btnStart, &QPushButton::clicked, this, qOverload<>(&anvil::startFlash));

    QTimer::singleShot(0, m_testProto, &TestProto::sendReady);

    // The mount: attach the UBI device, wait, then mount it.
    m_ubiAttach = new UBIAttach(this);
    m_mount = new Mount(this);
    m_mountDelay = new QTimer(this);
    m_mountDelay->setSingleShot(true);
    m_mountDelay->setInterval(anviltiming::MountDelayMs);
    connect(m_ubiAttach, &MFProc::complete, m_mountDelay, qOverload<>(&QTimer::start));
    connect(m_ubiAttach, &MFProc::failed, this, &anvil::mountFailed);
    connect(m_mountDelay, &QTimer::timeout, m_mount, &MFProc::start);
    connect(m_mount, &MFProc::complete, this, &anvil::mountComplete);
    connect(m_mount, &MFProc::failed, this, &anvil::mountFailed);
}

anvil::~anvil() = default;

void anvil::openPassthroughPort(const QStringList& arguments)
{
    m_petrelPort = new PassthroughPort(RootPath::map(kPassthroughDevice), this);
    m_petrelPort->baudRate = passthroughRate(arguments);
    m_petrelPort->dataBits = 8;
    m_petrelPort->parity = 0;
    m_petrelPort->stopBits = 1;
    if (!m_petrelPort->open(QIODevice::ReadWrite))
        qCWarning(lcAnvil, "Failed to open Petrel serial port");
    else
        connect(m_petrelPort, &QIODevice::readyRead, this, &anvil::readPetrel);
}

void anvil::setMountDelay(int ms)
{
    m_mountDelay->setInterval(ms);
}

void anvil::mousePressEvent(QMouseEvent* event)
{
    // The widget fills the screen, so its coordinates are the screen's.
    if (m_tsTest) {
        m_testProto->tsCoords(event->pos());
        return;
    }
    QWidget::mousePressEvent(event);
}

void anvil::resizeEvent(QResizeEvent* event)
{
    const bool roomForCheckRows = event->size().height() > kCheckRowsMinHeight;
    ui->m_topChk->setHidden(!roomForCheckRows);
    ui->m_bottomChk->setHidden(!roomForCheckRows);
    if (m_patternLabel)
        m_patternLabel->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void anvil::testExit()
{
    QCoreApplication::quit();
}

void anvil::buzzer(bool on)
{
    if (!m_buzzerFile->isOpen())
        return;
    m_buzzerFile->write(on ? "185" : "0");
    m_buzzerFile->flush();
}

void anvil::setLeds(bool on)
{
    const QDir ledDir(RootPath::map(kLedDir));
    const QStringList leds = ledDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString& led : leds) {
        if (led == QLatin1String("buzzer"))
            continue;
        QFile file(ledDir.filePath(led + QStringLiteral("/brightness")));
        if (!RegularFile::openDevice(file, file.fileName(), QIODevice::WriteOnly)) {
            qCWarning(lcAnvil, "Failed to open led file '%s'", qPrintable(file.fileName()));
            continue;
        }
        file.write(on ? "255" : "0");
    }
}

void anvil::setLCDTestPattern(QString fileName)
{
    if (fileName.isEmpty()) {
        delete m_patternLabel;
        m_patternLabel = nullptr;
        return;
    }

    // A bare name is looked up in the pattern folder: the entry of that
    // name, else the last file (by name) whose name contains it.
    QString path = fileName;
    if (fileName.startsWith(QLatin1Char('/'))) {
        path = RootPath::map(fileName);
    } else {
        const QDir patterns(RootPath::map(kPatternDir));
        if (patterns.exists(fileName)) {
            path = patterns.filePath(fileName);
        } else {
            const QString match = lastEntry(patterns, {QLatin1Char('*') + fileName + QLatin1Char('*')},
                                            QDir::Files);
            if (!match.isEmpty())
                path = match;
        }
    }
    qCDebug(lcAnvil, "Using test pattern '%s'", qPrintable(path));

    // A FIFO under the name would block the GUI thread for good, and with it
    // the idle exit; a picture declaring a huge size would take gigabytes
    // and minutes to decode. Read as a photo is: a regular file only, of no
    // more pixels than a photo (a screen's pattern has far fewer).
    PhotoImage::Check check;
    const QImage image = PhotoImage::read(path, &check);
    if (check == PhotoImage::Check::TooLarge)
        qCWarning(lcAnvil, "Test pattern '%s' has more pixels than a photo may", qPrintable(path));
    else if (RegularFile::isOther(path))
        qCWarning(lcAnvil, "Test pattern '%s' is not a regular file", qPrintable(path));
    if (image.isNull()) {
        qCWarning(lcAnvil, "Failed to open test pattern file");
        m_testProto->sendNak();
        return;
    }
    if (!m_patternLabel) {
        setCalibrate(false);
        m_patternLabel = new QLabel(this);
        m_patternLabel->setObjectName(QStringLiteral("patternLabel"));
        m_patternLabel->setAlignment(Qt::AlignCenter);
        m_patternLabel->setGeometry(rect());
    }
    m_patternLabel->setPixmap(QPixmap::fromImage(image));
    m_patternLabel->show();
    m_testProto->sendAck();
}

void anvil::buttonRequest()
{
    const uint state = (m_buttons->homeDown() ? 1u : 0u) | (m_buttons->tamperActive() ? 2u : 0u);
    m_testProto->sendButtons(state);
}

void anvil::setLeds(uint mask)
{
    static const char* const names[] = {"ready", "armed", "trouble", "ac"};
    for (int bit = 0; bit < 4; ++bit) {
        const QByteArray path = QString::fromLatin1(kLedFile).arg(QLatin1String(names[bit])).toLatin1();
        if (!writeBoardFile(path.constData(), (mask & (1u << bit)) ? "255" : "0"))
            qCWarning(lcAnvil, "Failed to open LED file");
    }
}

void anvil::setBacklight(uint level)
{
    if (!writeBoardFile(kBacklightFile, number(level)))
        qCWarning(lcAnvil, "Failed to open backlight file");
}

void anvil::setBiasPower(uint level)
{
    if (!QFile::exists(RootPath::map(kBiasValue))) {
        qCDebug(lcAnvil, "In ATE Mode---,gpio62 folder (value file) is not exist, need to be created");
        if (!writeBoardFile(kGpioExport, "62")) {
            qCDebug(lcAnvil, "In ATE Mode---, could not export pin62, fro LCD Bias Power manipulation");
            return;
        }
        qCDebug(lcAnvil, "In ATE Mode---, export pin number to generate gpio62 folder, and value file");
    }
    if (!writeBoardFile(kBiasActiveLow, "0")) {
        qCDebug(lcAnvil, "In ATE Mode---, could not open/write into active_low file, for LCD Bias Power manipulation");
        return;
    }
    if (!writeBoardFile(kBiasDirection, "out")) {
        qCDebug(lcAnvil, "In ATE Mode---, could not open/write into direction file, for LCD Bias Power manipulation");
        return;
    }
    if (!writeBoardFile(kBiasValue, level != 0 ? "1" : "0")) {
        qCDebug(lcAnvil, "In ATE Mode---, could not open/write into value file, for LCD Bias Power manipulation");
        return;
    }
    qCDebug(lcAnvil, "In ATE Mode---, LCD Bias Power manipulation, was successfully done!");
}

void anvil::setBuzzer(uint level)
{
    // A handle of its own beside the one the beep keeps open.
    if (!writeBoardFile(kBuzzerFile, number(level / 2)))
        qCWarning(lcAnvil, "Failed to open buzzer file");
}

void anvil::setHomeLed(uint level)
{
    // Percent to the LED's 0..255, rounded; levels above 100 are passed on.
    if (!writeBoardFile(kHomeLedFile, number((level * 255 + 49) / 100)))
        qCWarning(lcAnvil, "Failed to open home file");
}

void anvil::readVoltage()
{
    const QString path = RootPath::map(kVoltageFile);
    QFile file;
    QByteArray voltage;
    // Only a short line: a huge file under the name would be read whole.
    if (RegularFile::open(file, path))
        voltage = file.readLine(kVoltageLineBytes).trimmed();
    else
        qCWarning(lcAnvil, "Failed to open voltage file %s", qPrintable(path));
    m_testProto->sendVoltage(voltage);
}

void anvil::getVersion()
{
    const QString path = RootPath::map(m_nandMounted ? kFlashedVersionFile : kVersionFile);
    QFile file;
    if (!RegularFile::open(file, path)) {
        if (RegularFile::isOther(path))
            qCWarning(lcAnvil, "Version file %s is not a regular file; not read", qPrintable(path));
        else
            qCDebug(lcAnvil, "In ATE mode Could not Open Version file %s to read", qPrintable(path));
        return;
    }
    // The version is the file's first words; the answer holds 14 characters
    // of them. Never the whole file, which something may have made huge.
    // What follows a NUL is no text, and what is left is trimmed after it:
    // a line end must not reach the frame.
    QByteArray text = file.read(kVersionBytes);
    const int nul = text.indexOf('\0');
    if (nul >= 0)
        text.truncate(nul);
    m_testProto->sendVersion(QString::fromLatin1(text.trimmed()));
}

void anvil::passthroughEnable(bool enable)
{
    qCDebug(lcAnvil, "Petrel passthrough -- %s", enable ? "enabled" : "disabled");
    m_passthrough = enable;
}

void anvil::passthrough(QByteArray data)
{
    if (!m_passthrough || !m_petrelPort->isOpen())
        return;
    m_petrelPort->write(data + "\r\n");
}

void anvil::readPetrel()
{
    while (m_petrelPort->canReadLine()) {
        const QByteArray line = m_petrelPort->readLine();
        if (m_passthrough)
            m_testProto->passthroughReply(line.trimmed());
    }
}

void anvil::readSdCard(int timeout, int portNum)
{
    qCDebug(lcAnvil, "In ATE Mode--->, command 0X6161: readSdCard started");
    int readBack[SdCardTest::Values] = {};
    auto hex = [](int value) { return QString::number(value & 0xFF, 16).toUpper().rightJustified(2, QLatin1Char('0')); };
    QString answer = QStringLiteral("01") + hex(timeout) + hex(portNum);

    int status = int(SdTestStatus::NotMounted);
    if (m_testProto->sdCardMountPath().isEmpty()) {
        qCDebug(lcAnvil, "SD Detection and/or mount is not confirmed, we cannot continue readSdCardread");
    } else {
        qCDebug(lcAnvil, "SD Detectiona and mount is confirmed in %s",
                LogExcerpt::of(m_testProto->sdCardMountPath()).constData());
        sdCardTest(&status, readBack);
    }
    answer += hex(status);
    for (const int value : readBack)
        answer += hex(value);
    emit sendReadSdCardResp(answer);
}

void anvil::sdCardTest(int* status, int readBack[10])
{
    // Only a card directory the monitor reported, below "/media/".
    const QString boardDir = SDMon::mediaDir(m_testProto->sdCardMountPath(), true);
    if (boardDir.isEmpty()) {
        qCWarning(lcAnvil, "SD card directory '%s' is not below /media, not tested",
                  LogExcerpt::of(m_testProto->sdCardMountPath()).constData());
        *status = int(SdTestStatus::NotMounted);
        return;
    }
    SdCardTest::run(RootPath::map(boardDir), status, readBack);
}

QString anvil::firmwareDir(const QString& dir) const
{
    const QDir boot(RootPath::map(kFirmwareRoot));
    const QDir::Filters subdirs = QDir::Dirs | QDir::NoDotAndDotDot;
    QString path;
    if (dir.isEmpty()) {
        path = lastEntry(boot, {}, subdirs);
        if (path.isEmpty())
            path = boot.path();
    } else if (dir.startsWith(QLatin1Char('/'))) {
        path = RootPath::map(dir);
    } else if (boot.exists(dir)) {
        path = boot.filePath(dir);
    } else {
        path = lastEntry(boot, {QLatin1Char('*') + dir + QLatin1Char('*')}, subdirs);
        if (path.isEmpty())
            path = dir;
    }
    // Absolute once, so both tools (which run in different directories)
    // see the same directory and no name can pass as an option.
    return QDir::current().absoluteFilePath(path);
}

void anvil::startFlash(bool sendStatus, QString dir)
{
    if (m_flashing) {
        qCDebug(lcAnvil, "Flash already in progress");
        return;
    }
    m_flashing = true;
    m_testProto->setExitHeld(true);
    ui->m_stk->setCurrentIndex(1);
    m_sendStatus = sendStatus;

    const QString path = firmwareDir(dir);
    qCDebug(lcAnvil, "Using firmware update dir '%s'", qPrintable(path));
    m_bootStream->m_dir = path;
    m_rootFS->m_dir = path;

    m_stage = 0;
    m_percent = 0;
    for (QProgressBar* bar : qAsConst(m_progressBars))
        bar->setValue(0);
    ui->m_lblStatus->setText(tr("Flashing..."));
    m_bootStream->start();
}

void anvil::startFlash(bool sendStatus)
{
    startFlash(sendStatus, QString());
}

void anvil::startFlash()
{
    startFlash(false, QString());
}

void anvil::status(int percent)
{
    m_percent = percent;
    m_progressBars.at(qMin(m_stage, kLastStage))->setValue(percent);
    if (m_sendStatus)
        m_testProto->flashStatus(m_stage, m_percent);
}

void anvil::next()
{
    if (m_stage >= kLastStage) {
        ui->m_lblStatus->setText(tr("Complete!"));
        m_flashing = false;
        m_testProto->setExitHeld(m_mounting);
        m_testProto->flashComplete(true);
        return;
    }
    ++m_stage;
}

void anvil::failed(QString err)
{
    ui->m_lblStatus->setText(tr("Failed: ") + err);
    m_flashing = false;
    m_testProto->setExitHeld(m_mounting);
    m_testProto->flashComplete(false);
}

void anvil::flashQuery()
{
    if (m_flashing)
        m_testProto->flashStatus(m_stage, m_percent);
    else
        m_testProto->sendNA();
}

void anvil::setMounting(bool mounting)
{
    m_mounting = mounting;
    m_testProto->setExitHeld(m_flashing || m_mounting);
}

void anvil::doMount()
{
    // A mount already under way sends the one answer: starting the attach
    // again would fail ("already attached") and cut the good one short.
    if (m_nandMounted || m_mounting)
        return;
    setMounting(true);
    m_ubiAttach->start();
}

void anvil::mountFailed(QString err)
{
    Q_UNUSED(err)
    // A crashed tool reports twice; the mount has ended at the first.
    if (!m_mounting)
        return;
    m_mountDelay->stop();
    setMounting(false);
    m_testProto->mountComplete(false);
}

void anvil::mountComplete()
{
    setMounting(false);
    if (!QFileInfo(RootPath::map(kMountedEtc)).isDir()) {
        qCDebug(lcAnvil, "Mount appears to have failed, or there is nothing to mount");
        m_testProto->mountComplete(false);
        return;
    }
    m_testProto->mountComplete(true);
    m_nandMounted = true;
    // The board path: the pointer calibration maps it like every other.
    const QByteArray pointercal = QFile::encodeName(QString::fromLatin1(kMountedPointercal));
    qputenv("POINTERCAL_FILE", pointercal);
    qputenv("TSLIB_CALIBFILE", pointercal);
}

void anvil::tsTestEnable(bool enable)
{
    qCDebug(lcAnvil, "Touchscreen test -- %s", enable ? "enabled" : "disabled");
    if (enable)
        grabMouse();
    else
        releaseMouse();
    m_tsTest = enable;
}

void anvil::setCalibrate(bool enable)
{
    if (enable) {
        if (!m_calibrate) {
            setLCDTestPattern(QString());
            m_calibrate = new Calibrate(this);
            connect(m_calibrate, &Calibrate::calibratePoint, m_testProto, &TestProto::calibrateResult);
            connect(m_calibrate, &Calibrate::finished, m_testProto, &TestProto::calibrateFinished);
            connect(m_calibrate, &Calibrate::beep, this, &anvil::buzzer);
            // Sized before it is shown, so the targets' screen points are
            // taken from the full-screen layout.
            if (QScreen* shownOn = screen())
                m_calibrate->setGeometry(shownOn->geometry());
            m_calibrate->showFullScreen();
        }
        m_calibrate->startAt(0);
        return;
    }
    if (!m_calibrate)
        return;
    m_calibrate->hide();
    if (!m_nandMounted)
        qCWarning(lcAnvil, "NAND not mounted, calibration will only be saved to SD");
    delete m_calibrate;
    m_calibrate = nullptr;
}
