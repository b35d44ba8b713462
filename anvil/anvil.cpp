#include "anvil/anvil.h"

#include "anvil/AnvilLog.h"
#include "anvil/Buttons.h"
#include "anvil/PassthroughPort.h"
#include "anvil/TestProto.h"
#include "platform/BoardRevision.h"
#include "platform/RootPath.h"
#include "ui_anvil.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>

namespace {

const char kBuzzerFile[] = "/sys/class/leds/buzzer/brightness";
const char kLedDir[] = "/sys/class/leds";
const char kPatternDir[] = "/home/default";
const char kPassthroughDevice[] = "/dev/ttySP0";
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

} // namespace

anvil::anvil(const QStringList& arguments)
    : QWidget(nullptr)
    , ui(new Ui::anvilClass)
{
    ui->setupUi(this);
    m_progressBars = {ui->m_progBoot, ui->m_progScan, ui->m_progFlash, ui->m_progFormat};

    m_buzzerFile = new QFile(RootPath::map(kBuzzerFile), this);
    if (!m_buzzerFile->open(QIODevice::WriteOnly))
        qCWarning(lcAnvil, "Failed to open buzzer file");

    setLeds(true);

    // The buzzer sounds while the home key is held.
    m_buttons = new Buttons(boardRevision(), this);
    connect(m_buttons, &Buttons::home, this, &anvil::buzzer);

    // Each request of the station reaches its action here.
    m_testProto = new TestProto(arguments, this);
    connect(m_testProto, &TestProto::testExit, this, &anvil::testExit);
    connect(m_testProto, &TestProto::setLCDTestPattern, this, &anvil::setLCDTestPattern);
    connect(m_testProto, &TestProto::buttonRequest, this, &anvil::buttonRequest);

    openPassthroughPort(arguments);

    // Answers the station with Ack or Nak before Ready.
    setLCDTestPattern(QString::fromLatin1(kStartupPattern));

    QTimer::singleShot(0, m_testProto, &TestProto::sendReady);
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
        if (!file.open(QIODevice::WriteOnly)) {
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
            const QFileInfoList matches = patterns.entryInfoList(
                {QLatin1Char('*') + fileName + QLatin1Char('*')}, QDir::Files, QDir::Name);
            if (!matches.isEmpty())
                path = matches.last().filePath();
        }
    }
    qCDebug(lcAnvil, "Using test pattern '%s'", qPrintable(path));

    const QPixmap image(path);
    if (image.isNull()) {
        qCWarning(lcAnvil, "Failed to open test pattern file");
        m_testProto->sendNak();
        return;
    }
    if (!m_patternLabel) {
        m_patternLabel = new QLabel(this);
        m_patternLabel->setObjectName(QStringLiteral("patternLabel"));
        m_patternLabel->setAlignment(Qt::AlignCenter);
        m_patternLabel->setGeometry(rect());
    }
    m_patternLabel->setPixmap(image);
    m_patternLabel->show();
    m_testProto->sendAck();
}

void anvil::buttonRequest()
{
    const uint state = (m_buttons->homeDown() ? 1u : 0u) | (m_buttons->tamperActive() ? 2u : 0u);
    m_testProto->sendButtons(state);
}
