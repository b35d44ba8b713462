#include "kivo/AccessCodeSettings.h"

#include "kivo/KivoLog.h"
#include "platform/RegularFile.h"
#include "platform/RootPath.h"
#include "platform/StoreFile.h"

#include <QRegularExpression>
#include <QSettings>

namespace kivo {

const QString AccessCodeSettings::KivoIniFile = QStringLiteral("/usr/lib/panel/kivo.ini");
const QString AccessCodeSettings::KeypadCodeKey = QStringLiteral("accessCode");
const QString AccessCodeSettings::PanelCodeKey = QStringLiteral("panelAccessCode");

AccessCodeSettings::Read AccessCodeSettings::readCode(const QString& key, QByteArray* code)
{
    const QString path = RootPath::map(KivoIniFile);
    // Only a missing file sets no codes. The settings library would block
    // on a FIFO under the name, read a huge file whole, and take one it
    // cannot open for an empty one: each would drop the check of the
    // panel's code. The codes are read at every session attempt: what
    // stands there is told once.
    const QString refusal = RegularFile::whyNotOpenable(path, StoreFile::MaxBytes);
    static QString reported;
    if (!refusal.isEmpty()) {
        if (reported != path + refusal)
            qCWarning(lcKivo, "Kivo AccessCodeSettings: %s %s: no panel is accepted", qPrintable(KivoIniFile),
                      qPrintable(refusal));
        reported = path + refusal;
        return Unknown;
    }
    reported.clear();
    const QSettings ini(path, QSettings::IniFormat);
    if (!ini.contains(key))
        return Absent;
    // A value with a comma would read as a list; it is unusable either way.
    const QVariant value = ini.value(key);
    const QString text = value.type() == QVariant::String ? value.toString().trimmed() : QString();
    static const QRegularExpression eightHexDigits(QStringLiteral("^[0-9A-Fa-f]{8}$"));
    if (!eightHexDigits.match(text).hasMatch()) {
        qCWarning(lcKivo, "Kivo AccessCodeSettings: %s in %s is not 8 hex digits, ignored", qPrintable(key),
                  qPrintable(KivoIniFile));
        return Absent;
    }
    *code = QByteArray::fromHex(text.toLatin1());
    return Found;
}

QByteArray AccessCodeSettings::keypadCode()
{
    QByteArray code;
    if (readCode(KeypadCodeKey, &code) == Found)
        return code;
    code.reserve(CodeSize);
    for (const quint8 byte : DefaultKeypadCode)
        code.append(static_cast<char>(byte));
    return code;
}

AccessCodeSettings::Read AccessCodeSettings::expectedPanelCode(QByteArray* code)
{
    return readCode(PanelCodeKey, code);
}

bool AccessCodeSettings::sameCode(const QByteArray& received, const QByteArray& expected)
{
    unsigned difference = received.size() == expected.size() ? 0u : 1u;
    for (int i = 0; i < expected.size(); ++i) {
        const quint8 got = i < received.size() ? static_cast<quint8>(received.at(i)) : 0u;
        difference |= static_cast<unsigned>(got ^ static_cast<quint8>(expected.at(i)));
    }
    return difference == 0;
}

} // namespace kivo
