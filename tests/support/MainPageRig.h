#pragma once

#include "app/framework/Settings.h"
#include "app/MainPage.h"
#include "kivo/Application.h"
#include "kivo/ConfigurationSet.h"
#include "kivo/ConnectionSet.h"
#include "kivo/ModuleStatusSet.h"
#include "secpanel/KivoPanel.h"
#include "tests/support/FakePacketDevice.h"
#include "tests/support/TempRoot.h"

#include <QStackedWidget>

#include <memory>

// A panel on a fake wire, its settings, and a main page (or a subclass of it)
// with every page built on demand so a test can prepare the panel first.
struct MainPageRig
{
    MainPageRig()
        : app(&lower, nullptr)
        , panel(&app, nullptr)
        , settings(&panel)
    {
        panel.setConnectRetry(24 * 3600 * 1000);
        // No session is opened: the requests go out all the same.
        app.setSessionRequired(false);
    }

    template <typename Page = MainPage>
    Page& build()
    {
        auto page = std::make_unique<Page>(&panel);
        Page& built = *page;
        // Every page, as the event loop's first turn would build them.
        built.ensurePages();
        main = std::move(page);
        return built;
    }

    // The panel reports its capabilities (partitions come to be, ready) and,
    // unless the test told it before, tells the keypad its partition, the
    // first.
    void caps(quint32 partitions, bool tellPartition = true)
    {
        emit app.connectionSet->caps(8, 4, partitions, 0, 0, 1);
        if (tellPartition)
            emit app.configurationSet->configBroadcast(33, 84, {QByteArray(1, '\x01')});
    }

    void partitionStatus(int number, const kivo::ModuleStatusSet::PartitionStatus& status)
    {
        emit app.moduleStatusSet->partitionStatus({{number, status}});
    }

    template <typename T = QWidget>
    T* child(const char* name) const
    {
        return main->findChild<T*>(QLatin1String(name));
    }

    QStackedWidget* pages() const { return child<QStackedWidget>("m_pages"); }

    QString currentPageName() const { return pages()->currentWidget()->objectName(); }

    TempRoot root;
    FakePacketDevice lower;
    kivo::Application app;
    secpanel::KivoPanel panel;
    Settings settings;
    std::unique_ptr<MainPage> main;
};
