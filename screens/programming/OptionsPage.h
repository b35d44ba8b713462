#pragma once

#include "app/framework/ButtonPage.h"

// The options menu of the side menu, and the starting point of the user
// functions, user programming and partition status requests.
class OptionsPage : public ButtonPage
{
    Q_OBJECT

public:
    // Where a user-functions or partition-status request came from.
    enum FUNCTIONS_SRC {
        FromOptions = 0,
        FromSystemTestKey = 1,
        FromDateTimeKey = 2,
        FromPartitionKey = 3,
    };
    Q_ENUM(FUNCTIONS_SRC)

    static constexpr int PageTimeoutMs = 30000;

    OptionsPage(PageManager* manager, QWidget* parent);

    void setup() override;
    void onEnter() override;
    void setupPartStatusPage();

public slots:
    void retranslate() override;
    void updateChimeButton(bool enabled);
    void requestForAccessCodes();
    void requestForPartitionStatus(OptionsPage::FUNCTIONS_SRC source, int index);
    void requestForUserFunctions(OptionsPage::FUNCTIONS_SRC source);

signals:
    void chimChanged();
    void forceExitCodepage();

private:
    FUNCTIONS_SRC m_source = FromOptions;
    int m_partitionIndex = 0;
};
