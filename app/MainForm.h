#pragma once

class ImageButton;
class QLabel;
class QPushButton;
class QStackedWidget;
class QWidget;

// The main window's form: the background picture, the page area with its
// page stack, the side menu (logo, clock, date, temperatures, the trouble
// indicator and the Outputs, Partitions, Options and Emergency buttons) and
// the two black covers of blanking and power save. Built on the main page
// widget, which owns every widget; this only keeps them at hand.
class MainForm
{
public:
    void setupUi(QWidget* mainPage);
    // The form's texts in the current language.
    void retranslateUi(QWidget* mainPage);

    QLabel* lblBG = nullptr;
    QStackedWidget* stkFAP = nullptr;
    QWidget* pagePages = nullptr;
    QStackedWidget* pages = nullptr;
    QWidget* frmMenu = nullptr;
    QLabel* lblLogo = nullptr;
    QLabel* lblTime = nullptr;
    QLabel* lblDate = nullptr;
    QLabel* lblTempOut = nullptr;
    QLabel* lblTempIn = nullptr;
    QStackedWidget* stkBtns = nullptr;
    ImageButton* btnTrouble = nullptr;
    ImageButton* btnAlarm = nullptr;
    ImageButton* btnBanner = nullptr;
    ImageButton* btnOutputs = nullptr;
    ImageButton* btnPartitions = nullptr;
    ImageButton* btnOptions = nullptr;
    ImageButton* btnFAP = nullptr;
    // Over everything while the panel blanks the keypad or the bus saves power.
    QPushButton* blankCover = nullptr;
    QPushButton* powerSaveCover = nullptr;
};
