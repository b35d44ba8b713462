/*
 * Builds the payloads of the panel's system messages. banner() writes the layout that the banner
 * line and banner clear messages share: partition, keypad, control bits, line, column, display
 * seconds, text format, byte length and UTF-16 text. The bell, trouble and zone trouble messages
 * are sequences of variable-length numbers written through WireFormat or the stream.
 * clearLossOfClock() is the one function that changes the model rather than building bytes.
 */
#include "tools/panelsim/SystemMessages.h"

#include "kivo/KivoDataStream.h"
#include "tools/panelsim/WireFormat.h"

namespace panelsim {

namespace {

using Stream = kivo::Application::KivoDataStream;

// Partition and keypad of a banner message; the keypad reads neither.
constexpr quint32 AnyPartition = 0;
constexpr quint32 AnyKeypad = 0;

QByteArray banner(int controlBits, int line, int seconds, const QString& text)
{
    QByteArray bytes;
    Stream out(&bytes, QIODevice::WriteOnly);
    out.writeVarNumber(AnyPartition);
    out.writeVarNumber(AnyKeypad);
    out.writeVarNumber(static_cast<quint32>(controlBits));
    out << static_cast<quint8>(line) << static_cast<quint8>(0);   // column
    out.writeVarNumber(static_cast<quint32>(seconds));
    // The length counts bytes of 16-bit characters, so a five-character line gives 10.
    out << static_cast<quint8>(SystemMessages::UnicodeFormat) << static_cast<quint8>(text.size() * 2);
    out.writeUtf16String(text);
    return bytes;
}

} // namespace

QByteArray SystemMessages::bannerLine(int line, const PanelModel::BannerLine& text, bool last)
{
    // Only the line that completes the banner carries BannerLastLineBit, and every other line
    // carries no control bits.
    return banner(last ? BannerLastLineBit : 0, line, text.seconds, text.text);
}

QByteArray SystemMessages::bannerClear()
{
    // The keypad checks the format before the clear bit.
    return banner(BannerClearBit, 1, 0, QString());
}

QByteArray SystemMessages::zoneTroubleDetails(quint32 flags)
{
    return WireFormat::varNumber(flags);
}

QByteArray SystemMessages::bellSilenced(bool fire, bool silenced)
{
    QByteArray bytes = WireFormat::varNumber(0);   // partition
    // The bell is identified by its activity number, FireBellActivity or CoBellActivity.
    bytes.append(WireFormat::varNumber(fire ? FireBellActivity : CoBellActivity));
    bytes.append(WireFormat::varNumber(silenced ? 1 : 0));
    bytes.append(WireFormat::varNumber(0));   // the activity's data
    return bytes;
}

QByteArray SystemMessages::troubleCleared(int code)
{
    QByteArray bytes;
    Stream out(&bytes, QIODevice::WriteOnly);
    // The code is split as in troubleChanges: type from bits 16-23 and number from the low 16
    // bits.
    out.writeVarNumber(static_cast<quint32>((code >> 16) & 0xFF));
    out.writeVarNumber(static_cast<quint32>(code & 0xFFFF));
    out.writeVarNumber(0);   // the panel itself
    out << quint8(0);        // no longer in trouble
    return bytes;
}

bool SystemMessages::clearLossOfClock(PanelModel& model)
{
    // Every copy of the trouble is removed, and the result is true when at least one was there.
    return model.troubles.removeAll(LossOfClock) > 0;
}

} // namespace panelsim
