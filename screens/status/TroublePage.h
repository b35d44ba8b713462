#pragma once

#include "app/framework/ButtonPage.h"
#include "screens/status/TroubleNames.h"
#include "secpanel/LossOfTimeTrouble.h"

#include <QPointer>
#include <QVector>

#include <array>

class TroubleDevicesPage;

namespace secpanel {
class Trouble;
class Troubles;
} // namespace secpanel

// The panel's troubles as a tree of button lists: the current partition's
// main troubles, below a main trouble its sub-troubles, and for a trouble
// with devices the list of devices or zones on a page of its own. A trouble
// without anything below it is shown disabled. At the main level a last
// button acknowledges all troubles when the panel allows that.
//
// The panel is in its troubles mode while the page is shown (the troubles
// menu entered it); the mode ends when the page leaves from the main level.
class TroublePage : public ButtonPage
{
    Q_OBJECT

public:
    TroublePage(PageManager* manager, QWidget* parent);

    void onEnter() override;
    void onExit() override;
    // Back from a sub-level climbs to the main list and keeps the page.
    bool onBack(bool) override;
    void btnClicked(int id) override;

    // The list of the open level; at the main level, without refresh the
    // model's list, with refresh the list read from the panel again.
    void showTroubles(bool refresh);
    // Opens the trouble's sub-troubles as a new level.
    void trbClicked(secpanel::Trouble* trouble);

    // The date and time page a loss-of-clock trouble opens, a child of this
    // page; whoever builds the two connects lossOfTimeTrouble() to the date
    // page's trouble and its completion to close() and exitTroublePage(),
    // both queued.
    void setDateTimePage(Page* page) { m_dateTimePage = page; }
    Page* dateTimePage() const { return m_dateTimePage; }
    TroubleDevicesPage* devicesPage() const { return m_devicesPage; }
    // Open sub-levels; 0 at the main level.
    int level() const { return m_trbStack.size(); }
    bool ackShown() const { return m_ackShown; }
    int troubleCount() const { return m_trbCount; }
    // The wait before a zone trouble's zones are listed.
    void setZoneDetailWait(int ms) { m_zoneDetailWaitMs = ms; }

signals:
    // The loss-of-clock trouble whose time the date page is to write.
    void lossOfTimeTrouble(secpanel::LossOfTimeTrouble* trouble);

public slots:
    void retranslate() override;
    // The date page completed: the troubles mode ends and the keypad goes
    // home.
    void exitTroublePage();

private slots:
    void gotSubTrb(secpanel::Trouble* trouble);
    void showTimePage(bool ok);
    void gotDevTrb(secpanel::Trouble* trouble);
    void showMainTroubles();
    void ackTroublesCtrl(bool on);
    void processZoneTrblExtraInfoNotification(quint32 flags);

private:
    using TroubleList = QVector<QPointer<secpanel::Trouble>>;

    secpanel::Troubles* troubles() const;
    // The troubles of the level shown (gone ones left out).
    QVector<secpanel::Trouble*> levelTroubles() const;
    void showList(const QVector<secpanel::Trouble*>& list, bool mainLevel);
    void showDevices(secpanel::Trouble* trouble);
    // Reads the panel's time for a loss-of-clock trouble, then opens the
    // date page.
    void readTime(secpanel::Trouble* trouble);
    // The text of a zone for its number; the number itself for a zone the
    // panel does not have.
    QString zoneText(int zone) const;

    QVector<TroubleList> m_trbStack;
    Page* m_dateTimePage = nullptr;
    TroubleDevicesPage* m_devicesPage;
    bool m_ackShown = false;
    int m_trbCount = 0;
    bool m_ackAllTroublesCtrl = false;
    std::array<int, TroubleNames::ZoneDetails> m_zoneExtraInfo {};
    int m_zoneDetailWaitMs;
    // Taps on the list, so a wait for zone details can tell a later one.
    quint64 m_taps = 0;
};
