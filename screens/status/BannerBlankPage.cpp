/*
 * Builds a frameless 800x480 dialog with a dark styled background and two plain-text labels that
 * start empty. While the dialog is shown, Settings sets the brightness to 0. Hiding it reapplies
 * the stored brightness. A language change empties both labels instead of reaching the base class.
 */
#include "screens/status/BannerBlankPage.h"

#include "app/framework/Settings.h"

#include <QEvent>
#include <QLabel>

namespace {

const char* const PageStyle = "QLabel\n{\n\tcolor: white;\n}\n\n\n#BannerBlankPageClass\n{\n\tbackground: #4c4b4d;\n}";
const char* const LabelStyle = "font:20px;\nQLabel\n{\n\tcolor: white;\n}\n";

// Both labels get the same style, left and vertically centred alignment, and plain-text format, so
// any text set later is shown literally.
QLabel* messageLabel(const char* name, const QRect& geometry, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setStyleSheet(QLatin1String(LabelStyle));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

BannerBlankPage::BannerBlankPage(PageManager* manager, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint)
    , m_manager(manager)
    , m_bannerMsg(messageLabel("bannerMsg", QRect(20, 180, 760, 50), this))
    , m_bannerMsgOne(messageLabel("bannerMsgOne", QRect(20, 250, 760, 50), this))
{
    setObjectName(QStringLiteral("BannerBlankPageClass"));
    setStyleSheet(QLatin1String(PageStyle));
    // The dialog paints its own background from the style sheet.
    setAttribute(Qt::WA_StyledBackground);
    resize(800, 480);
}

void BannerBlankPage::showEvent(QShowEvent* event)
{
    // Without a Settings instance the brightness is left as it is, both here and on hide.
    if (Settings* settings = Settings::instance())
        settings->applyBrightness(0);
    QDialog::showEvent(event);
}

void BannerBlankPage::hideEvent(QHideEvent* event)
{
    if (Settings* settings = Settings::instance())
        settings->applyBrightness(settings->brightness());
    QDialog::hideEvent(event);
}

void BannerBlankPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_bannerMsg->clear();
        m_bannerMsgOne->clear();
        // Returning here means QDialog::changeEvent never sees language changes; every other event
        // type still reaches it.
        return;
    }
    QDialog::changeEvent(event);
}
