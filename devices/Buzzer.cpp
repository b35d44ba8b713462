/*
 * Drives the buzzer's two sysfs files from a BuzzerMachine. The constructor opens both, and chimes
 * are enabled only if the frequency file opened. enqueue hands each tone to the machine in the
 * buzzer's thread. doBuzzerTone runs the machine up to its next wait and arms the single-shot
 * timer for it, and writeOut copies the recorded values to whichever file is open. A file that
 * failed to open is skipped, so tones keep their timing silently.
 */
#include "devices/Buzzer.h"

#include "devices/BuzzerMachine.h"
#include "devices/DevicesLog.h"
#include "devices/ToneTable.h"
#include "platform/RegularFile.h"
#include "platform/RootPath.h"

#include <QFile>
#include <QTimer>

// The enum values go to the tone table and the machine as plain ints, so the two numberings must
// stay equal.
static_assert(Buzzer::Stop == ToneTable::Stop && Buzzer::CommandFailure == ToneTable::CommandFailure
                  && Buzzer::CommandSuccess == ToneTable::CommandSuccess
                  && Buzzer::SystemTest == ToneTable::SystemTest && Buzzer::KeyTone == ToneTable::KeyTone,
              "the tone types are the tone table's");

struct Buzzer::Player
{
    explicit Player(QObject* owner)
        : levelFile(RootPath::map(QStringLiteral("/sys/class/leds/buzzer/brightness")))
        , frequencyFile(RootPath::map(QStringLiteral("/sys/class/leds/buzzer/frequency_hz")))
        , timer(owner)
    {
    }

    QFile levelFile;
    QFile frequencyFile;
    QTimer timer;
    BuzzerMachine machine;
};

namespace {

bool openForWriting(QFile& file)
{
    // Without the device no plain file is left in its place; nothing under
    // its name is waited on.
    // Opened by its descriptor, the file forgets its name.
    const QString path = file.fileName();
    if (!RegularFile::openDevice(file, path, QIODevice::WriteOnly | QIODevice::ExistingOnly)) {
        qCWarning(lcDevices, "Canon open sysfs for writing: %s", qPrintable(path));
        return false;
    }
    qCDebug(lcDevices, "Opened buzzer sysfs file %s successfully!", qPrintable(path));
    return true;
}

} // namespace

Buzzer::Buzzer(QObject* parent)
    : QObject(parent)
    , m_player(std::make_unique<Player>(this))
{
    openForWriting(m_player->levelFile);
    m_player->machine.setChimes(openForWriting(m_player->frequencyFile));
    m_player->timer.setSingleShot(true);
    connect(&m_player->timer, &QTimer::timeout, this, &Buzzer::doBuzzerTone);
}

Buzzer::~Buzzer()
{
    // The stop goes straight to the machine and its writes are flushed here rather than through
    // enqueue's invoked call, so the zeros reach the files before the player and its files are
    // destroyed.
    m_player->machine.enqueue(Tone(), Stop);
    writeOut();
}

void Buzzer::enqueue(const Tone& tone, int type)
{
    // With this as context, the lambda runs in the buzzer's thread: queued from other threads, and
    // directly when the caller is already there.
    QMetaObject::invokeMethod(this, [this, tone, type] {
        m_player->machine.enqueue(tone, type);
        // A stop's zero writes go out at once, not after the current wait.
        writeOut();
        // While a step waits, the queue is drained when the wait ends.
        if (type != Stop && !m_player->timer.isActive())
            doBuzzerTone();
    });
}

void Buzzer::setVolume(int percent)
{
    m_player->machine.setVolume(percent);
    qCDebug(lcDevices, "m_Volume is set to: %d", m_player->machine.level());
}

void Buzzer::setFreqHz(int hz)
{
    m_player->machine.setFreqHz(hz);
    qCDebug(lcDevices, "m_FreqHz is set to: %d", hz);
}

void Buzzer::doBuzzerTone()
{
    const int wait = m_player->machine.run();
    writeOut();
    // A positive wait arms the single-shot timer, whose timeout calls back here; 0 means the queue
    // ran empty.
    if (wait > 0)
        m_player->timer.start(wait);
    else
        emit buzzerFinished();
}

void Buzzer::writeOut()
{
    for (const BuzzerMachine::Write& write : m_player->machine.takeWrites()) {
        QFile& file = write.file == BuzzerMachine::Write::Frequency ? m_player->frequencyFile : m_player->levelFile;
        if (!file.isOpen())
            continue;
        // Each value goes out as decimal text and is flushed at once, so the driver has it before
        // the next write.
        file.write(QByteArray::number(write.value));
        file.flush();
    }
}
