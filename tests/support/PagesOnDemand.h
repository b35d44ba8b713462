#pragma once

// The pages the programming menus build when they are first asked for (the
// update page, the keypad configuration pages, the label, time, event and
// telephone pages), added to a main page that lacks them, so that a test can
// walk every page there is. Header-only; link app.

#include "app/MainPage.h"
#include "devices/ui/FirmwareUpdatePage.h"
#include "screens/programming/AutoArmTimePage.h"
#include "screens/programming/DateTimePage.h"
#include "screens/programming/EventBufferPage.h"
#include "screens/programming/KeypadConfigPage.h"
#include "screens/programming/KeypadOptsPage.h"
#include "screens/programming/LabelsPage.h"
#include "screens/programming/PhoneEditPage.h"
#include "screens/programming/SelectFuncPage.h"
#include "screens/programming/SmsProgPage.h"

#include <QStackedWidget>
#include <QtTest>

inline void addPagesBuiltOnDemand(MainPage* main)
{
    auto* pages = main->findChild<QStackedWidget*>(QStringLiteral("m_pages"));
    QVERIFY(pages);
    auto holds = [pages](const char* className) {
        for (int i = 0; i < pages->count(); ++i) {
            if (pages->widget(i)->inherits(className))
                return true;
        }
        return false;
    };
    if (!holds("FirmwareUpdatePage"))
        main->addPage(new FirmwareUpdatePage(main, nullptr));
    if (!holds("KeypadConfigPage"))
        new KeypadConfigPage(main, nullptr);
    if (!holds("KeypadOptsPage"))
        new KeypadOptsPage(main, nullptr);
    if (!holds("SelectFuncPage"))
        new SelectFuncPage(main, nullptr);
    if (!holds("LabelsPage"))
        new LabelsPage(main, nullptr);
    if (!holds("DateTimePage"))
        new DateTimePage(main, nullptr);
    if (!holds("AutoArmTimePage")) {
        new AutoArmTimePage(main, nullptr, true);
        new AutoArmTimePage(main, nullptr, false);
    }
    if (!holds("EventBufferPage"))
        new EventBufferPage(main, nullptr);
    if (!holds("SmsProgPage"))
        new SmsProgPage(main, nullptr);
    if (!holds("PhoneEditPage"))
        new PhoneEditPage(main, nullptr);
}
