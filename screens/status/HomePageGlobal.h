#pragma once

#include "app/framework/Page.h"

#include <QPair>
#include <QSize>
#include <QStringList>
#include <QVector>

#include <memory>

class QButtonGroup;
class QLabel;
class QPushButton;
class QTimer;
class TemperatureLabels;

namespace Ui {
class HomePageGlobalClass;
}

// The global keypad's home page once it is unlocked: partitions 1 to 8 as
// square buttons whose look tells each partition's state (a partition in
// alarm blinks), and Arm All and Disarm All. A tap on a partition that is
// armed, ready, in a delay or in alarm sends it an away arm (the panel
// decides what that does); a tap on any other one asks to switch the keypad
// to it (selectPart).
class HomePageGlobal : public Page
{
    Q_OBJECT

public:
    // The looks of a partition button.
    enum Look {
        Disabled,
        ExitDelay,
        EntryDelay,
        Armed,
        Ready,
        NotReady,
        AlarmA,   // the two steps of the alarm blink
        AlarmB,
    };
    Q_ENUM(Look)

    static constexpr int ButtonCount = 8;

    HomePageGlobal(PageManager* manager, QWidget* parent);
    ~HomePageGlobal() override;

    void retranslate() override;
    void onEnter() override;
    void setup() override;
    // The global page shows partitions, not navigation items: a change of
    // the items only refreshes it.
    void setNavButtons(const QVector<NavItem>& items) override;

    // Every partition button disabled until fresh status arrives.
    void resetButtons();
    void setBlinkInterval(int ms);
    // Whether the alarm blink's next step shows its first look.
    bool blinkPhase() const { return m_blinkPhase; }

    // The normal border image and the icon (empty for none) of a look.
    static QString lookImage(Look look);
    static QString lookIcon(Look look);

signals:
    void onEnterHomePageGlobal();
    // index 0..7: the keypad is to switch to partition index + 1.
    void selectPart(int index);
    void partitionArmStateChangedToDisarmWithIndex(int index);
    void globalDisarmInProgress(bool inProgress);
    // Declared for the main page's wiring; this page never emits them.
    void nav(int position);
    void arm();

public slots:
    void onButtonClicked(int partition);
    void onBtnArmAllClicked();
    void onBtnDisarmAllClicked();
    void setButtonStatus();
    void setStatus();
    void onTimeout();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setLook(int index, Look look);
    // Every button's look from its partition now.
    void showLooks();
    // Shows the caption's name under button index, at most largestPx large
    // (0: as large as it fits), apart from the names beside it; returns the
    // size it is shown at.
    int showCaption(int index, int largestPx);
    // Every partition's name under its button, from its label now, all at
    // one size: the largest at which each fits; out of sight on a keypad
    // that is not global, when the page shows.
    void showCaptions();
    void fitCaptions();
    // The page shows, or may show at any time (a global keypad's).
    bool inUse() const;

    std::unique_ptr<Ui::HomePageGlobalClass> m_ui;
    std::unique_ptr<TemperatureLabels> m_temperatures;
    QVector<QPair<QPushButton*, QLabel*>> m_buttons;   // partition 1 to 8
    QButtonGroup* m_group;
    QTimer* m_blinkTimer;
    bool m_blinkPhase = true;
    bool m_alarm[ButtonCount] = {};
    // Each caption's name as last shown, the room it was fitted to, the
    // names beside it, the size it fits in alone and the largest size it
    // was shown at most.
    struct Caption
    {
        QString name;
        QSize room;
        QStringList names;
        int alonePx = 0;
        int largestPx = 0;
    };
    Caption m_captions[ButtonCount];
    // Each button's look as last set (-1: none yet).
    QVector<int> m_looks = QVector<int>(ButtonCount, -1);
    // Looks and names changed while the page was out of sight.
    bool m_looksStale = false;
    bool m_captionsStale = false;
};
