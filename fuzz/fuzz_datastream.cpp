// The payload codec's readers on arbitrary message data, in an order the
// input chooses, with counts taken from the data itself as the command sets
// take them; and the writers' output read back.
//
// Input: one byte n, n opcode bytes, then the message data.

#include "fuzz/FuzzEnvironment.h"
#include "kivo/KivoDataStream.h"

#include <QDateTime>
#include <QSet>

using FuzzEnvironment::check;
using Stream = kivo::Application::KivoDataStream;

namespace {

enum Op : quint8 {
    VarNumber,
    HexStringCounted,     // count read as a variable number, as the sets do
    HexStringByteCount,   // count from a byte
    Utf16Counted,
    Utf16ByteCount,
    PackedDateTime,
    BitSet,
    Fixed8,
    Fixed16,
    Fixed32,
    OpCount
};

// Written values read back as the reader defines them.
void checkWriters(quint32 value, const QByteArray& raw)
{
    {
        QByteArray bytes;
        Stream out(&bytes, QIODevice::WriteOnly);
        out.writeVarNumber(value);
        out.writeVarNumberOrEmpty(static_cast<int>(value));
        out.writeHexString(QString::fromLatin1(raw.toHex()));
        out.writeUtf16String(QString::fromLatin1(raw.constData(), raw.size()));
        Stream in(bytes);
        check(static_cast<quint32>(in.readVarNumber()) == value, "variable number does not read back");
        check(static_cast<quint32>(in.readVarNumber()) == value, "variable number or empty does not read back");
        check(in.readHexString(raw.size()) == QString::fromLatin1(raw.toHex()), "hex string does not read back");
        check(in.readUtf16String(raw.size()) == QString::fromLatin1(raw.constData(), raw.size()), "UTF-16 string does not read back");
        check(in.status() == QDataStream::Ok && in.atEnd(), "writers and readers disagree on sizes");
    }
    {
        // Bit sets: the reader takes the first bitmap byte as the highest group.
        QSet<int> numbers;
        for (int i = 0; i < raw.size() && i < 32; ++i)
            numbers.insert(static_cast<quint8>(raw.at(i)) % 64 - 2);   // some below 1
        int groups = 0;
        QSet<int> expected;
        for (const int n : numbers)
            groups = qMax(groups, (qMax(n, 1) - 1) / 8 + 1);
        for (const int n : numbers) {
            const int bit = qMax(n, 1) - 1;
            expected.insert(8 * (groups - 1 - bit / 8) + bit % 8 + 1);
        }
        QByteArray bytes;
        Stream out(&bytes, QIODevice::WriteOnly);
        out.writeBitSet(numbers, true);
        Stream in(bytes);
        check(in.readBitSet() == expected, "bit set does not read back");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzEnvironment::Input input(data, size);
    const QByteArray ops = input.bytes(input.byte());
    const QByteArray message = input.rest();

    Stream in(message);
    for (const char op : ops) {
        switch (static_cast<quint8>(op) % OpCount) {
        case VarNumber:
            in.readVarNumber();
            break;
        case HexStringCounted: {
            const int count = in.readVarNumber();
            const QString text = in.readHexString(count);
            check(text.size() <= 2 * message.size(), "hex string longer than the data");
            break;
        }
        case HexStringByteCount: {
            quint8 count = 0;
            in >> count;
            in.readHexString(count);
            break;
        }
        case Utf16Counted: {
            const int count = in.readVarNumber();
            const QString text = in.readUtf16String(count);
            check(text.size() <= message.size() / 2, "UTF-16 string longer than the data");
            break;
        }
        case Utf16ByteCount: {
            quint8 count = 0;
            in >> count;
            in.readUtf16String(count);
            break;
        }
        case PackedDateTime: {
            const QDateTime when = in.readPackedDateTime();
            if (when.isValid()) {
                // A valid time writes back to a word that reads as the same time.
                QByteArray bytes;
                Stream out(&bytes, QIODevice::WriteOnly);
                out.writePackedDateTime(when);
                Stream again(bytes);
                check(again.readPackedDateTime() == when, "packed date and time does not read back");
            }
            break;
        }
        case BitSet: {
            const QSet<int> numbers = in.readBitSet();
            for (const int n : numbers)
                check(n >= 1 && n <= 8 * 255, "bit set number out of range");
            break;
        }
        case Fixed8: {
            quint8 value = 0;
            in >> value;
            break;
        }
        case Fixed16: {
            quint16 value = 0;
            in >> value;
            break;
        }
        case Fixed32: {
            quint32 value = 0;
            in >> value;
            break;
        }
        }
    }

    quint32 value = 0;
    for (int i = 0; i < 4 && i < message.size(); ++i)
        value = (value << 8) | static_cast<quint8>(message.at(i));
    checkWriters(value, message.left(64));
    return 0;
}
