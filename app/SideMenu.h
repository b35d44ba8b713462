#pragma once

#include <QObject>

class CodePage;
class MainForm;
class MainPage;
class OptionsPage;
class PageModes;
class QTimer;
class TrbAlrPage;

// The main window's side menu: which of its buttons (the indicator,
// Outputs or Partitions, Options, Emergency) show and which may be pressed
// for the page on top, the page modes, lockout, blanking and a keypad-bus
// fault; the indicator of troubles, alarm memory and a posted banner, which
// rotates through what is present; and where its buttons lead.
//
// It works on the main page's form and the page modes; the main page's slots
// of the same names forward here.
class SideMenu : public QObject
{
    Q_OBJECT

public:
    // Pages of the indicator stack.
    enum IndicatorPage { TroublesPage = 0, AlarmsPage = 1, BannerPage = 2, EmptyPage = 3 };
    // Bits of the indicator state (PageManager::trbAlrState()).
    enum IndicatorBit { TroublesBit = 1, AlarmMemoryBit = 2, BannerBit = 4 };

    // The pages its buttons open or whose back button it governs.
    struct Pages
    {
        CodePage* codePage;
        TrbAlrPage* trbAlrPage;
        OptionsPage* optionsPage;
    };

    SideMenu(MainPage* main, const MainForm& form, PageModes* modes, const Pages& pages);
    // The pages, when the main page builds them after the side menu; until
    // then the code page's back button is left alone (it is set again when
    // that page shows).
    void setPages(const Pages& pages) { m_pages = pages; }

    void setPageOptions();
    void enableMenu();
    void checkTrbIcon();
    void toggleStack();
    void trouble();
    void showOptionsPage();
    void onBtnPartitionsClicked();

    // The indicator's rotation through what is present.
    bool isRotating() const;
    void setToggleInterval(int ms);

private:
    // Partitions or Outputs, and the indicator's use, by keypad kind.
    void globalOrLocalButtons();
    // Troubles, alarm memory and banner as IndicatorBits.
    quint8 indicatorState() const;
    // The current partition is arming (delay type 4).
    bool arming() const;
    // Whether the page modes hide the indicator whatever it stands for.
    bool indicatorGivesWay() const;
    void setIndicatorPage(int page);

    MainPage* const m_main;
    const MainForm& m_form;
    PageModes* const m_modes;
    Pages m_pages;
    QTimer* const m_toggleTimer;   // moves the indicator on while several are present
};
