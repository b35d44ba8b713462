#include "devices/Buzzer.h"

#include "devices/DevicesLog.h"
#include "platform/RootPath.h"

namespace {

bool openForWriting(QFile& file)
{
    // ExistingOnly: without the device no plain file is left in its place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::ExistingOnly)) {
        qCWarning(lcDevices, "Canon open sysfs for writing: %s", qPrintable(file.fileName()));
        return false;
    }
    qCDebug(lcDevices, "Opened buzzer sysfs file %s successfully!", qPrintable(file.fileName()));
    return true;
}

} // namespace

Buzzer::Buzzer(QObject* parent)
    : QObject(parent)
    , m_levelFile(RootPath::map(QStringLiteral("/sys/class/leds/buzzer/brightness")))
    , m_frequencyFile(RootPath::map(QStringLiteral("/sys/class/leds/buzzer/frequency_hz")))
    , m_timer(this)
{
    openForWriting(m_levelFile);
    m_machine.setChimes(openForWriting(m_frequencyFile));
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &Buzzer::doBuzzerTone);
}

Buzzer::~Buzzer()
{
    m_machine.enqueue(Tone(), Stop);
    writeOut();
}

void Buzzer::enqueue(const Tone& tone, int type)
{
    QMetaObject::invokeMethod(this, [this, tone, type] {
        m_machine.enqueue(tone, type);
        writeOut();
        // While a step waits, the queue is drained when the wait ends.
        if (type != Stop && !m_timer.isActive())
            doBuzzerTone();
    });
}

void Buzzer::setVolume(int percent)
{
    m_machine.setVolume(percent);
    qCDebug(lcDevices, "m_Volume is set to: %d", m_machine.level());
}

void Buzzer::setFreqHz(int hz)
{
    m_machine.setFreqHz(hz);
    qCDebug(lcDevices, "m_FreqHz is set to: %d", hz);
}

void Buzzer::doBuzzerTone()
{
    const int wait = m_machine.run();
    writeOut();
    if (wait > 0)
        m_timer.start(wait);
    else
        emit buzzerFinished();
}

void Buzzer::writeOut()
{
    for (const BuzzerMachine::Write& write : m_machine.takeWrites()) {
        QFile& file = write.file == BuzzerMachine::Write::Frequency ? m_frequencyFile : m_levelFile;
        if (!file.isOpen())
            continue;
        file.write(QByteArray::number(write.value));
        file.flush();
    }
}
