#include "screens/status/TroubleDevicesPage.h"

// Two-line trouble and label texts in the small font.
TroubleDevicesPage::TroubleDevicesPage(PageManager* manager, QWidget* parent)
    : ButtonPage(manager, parent, QStringLiteral("LargeButton { font: 15px; }"))
{
    setObjectName(QStringLiteral("TroubleDevicesPage"));
    showDisabledItemsAsInformation();
}

void TroubleDevicesPage::retranslate()
{
}

void TroubleDevicesPage::setDevices(const QStringList& devices)
{
    QList<ButtonDef> items;
    for (QString text : devices) {
        // A button would take a single '&' for a shortcut mark.
        text.replace(QLatin1Char('&'), QLatin1String("&&"));
        ButtonDef item;
        item.text = text;
        item.disabled = true;
        items.append(item);
    }
    buildButtons(items);
}

QStringList TroubleDevicesPage::devices() const
{
    QStringList texts;
    for (const ButtonItem* item : m_items)
        texts.append(QString(item->text).replace(QLatin1String("&&"), QLatin1String("&")));
    return texts;
}
