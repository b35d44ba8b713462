#pragma once

#include "app/framework/Page.h"
#include "devices/UpdatePackage.h"

#include <functional>

namespace Ui {
class FirmwareUpdatePageClass;
}

// The installer's software update: the running version, the version of the
// update package on the media, and an Update button that asks for the
// licence agreement and starts the package. Offered on mains power only.
// The package verified when the page was shown is the one started.
class FirmwareUpdatePage : public Page
{
    Q_OBJECT

public:
    explicit FirmwareUpdatePage(PageManager* manager, QWidget* parent = nullptr);
    ~FirmwareUpdatePage() override;

    // text without a leading eight-digit date stamp and its blank.
    static QString displayVersion(const QString& text);
    // Looks for a package again and shows what was found.
    void refresh();
    void retranslate() override;

    // How the page finds the package (findUpdatePackage unless set).
    void setPackageFinder(std::function<UpdatePackage()> finder);

signals:
    void exitNow();
    void firmwareUpdated();

private slots:
    void doUpdate();
    void scheduleUpdate();

protected:
    void showEvent(QShowEvent* event) override;
    // The package's copy is dropped with the page.
    void hideEvent(QHideEvent* event) override;

private:
    // Without AC: "AC Required" and no button; false.
    bool checkAC();
    void showNoUpdate(const QString& text);

    Ui::FirmwareUpdatePageClass* const m_ui;
    std::function<UpdatePackage()> m_finder;
    UpdatePackage m_package;
};
