// Banner messages: one notification per line, published when complete.

#include "secpanel/KivoPanel.h"

#include "secpanel/KivoLabels.h"
#include "secpanel/SecpanelLog.h"

namespace secpanel {

namespace {

// Only format 3 is decoded; a banner in any other format is dropped whole, and the lines already
// stored stay as they were.
constexpr quint8 UnicodeFormat = 3;
constexpr quint8 ClearBit = 0x01;
constexpr quint8 LastLineBit = 0x04;

} // namespace

void KivoPanel::processIncomingBanner(const kivo::NotificationSet::BannerMessage& msg)
{
    if (msg.format != UnicodeFormat) {
        qCWarning(lcSecpanel, "Warning: Incoming banner format is not UNICODE. discarding banner!");
        return;
    }
    // A clear message empties the stored banner and announces it at once; its text and line number
    // are not used.
    if (msg.controlBits & ClearBit) {
        m_banner.clear();
        emit clearBanner();
        return;
    }
    const QString text = KivoLabels::textFromPanel(msg.text);
    qCDebug(lcSecpanel, "Banner text: %s", qPrintable(text));
    m_banner.setLine(msg.duration, text, msg.line);
    if (msg.controlBits & LastLineBit) {
        m_banner.setLineCount(msg.line);
        emit bannerReady(m_banner);
        qCDebug(lcSecpanel, "BannerReady emited !!!");
    }
}

} // namespace secpanel
