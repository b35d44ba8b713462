#pragma once

#include "tools/panelsim/PanelProtocol.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>

namespace panelsim {

class PanelModel;

// What the keypad holds open at the panel, as the panel sees it: each
// programming mode it entered, each view it opened (the trouble list, the
// alarm memory) and each request the panel answered by asking for a code,
// with its partition; and where the panel last put the keypad. Entries stay
// across a lost session (the panel keeps them until the keypad ends them) and
// go with the keypad's end, the panel's own end of a mode, or a restart of
// the panel; the views of a partition, and a request whose end the panel
// refused, go when its mode ends, as its busy flag clears. Every end that
// finds nothing open on its partition, every keep-alive naming another
// partition than the open entries' (with nothing open it names the keypad's),
// and every request naming a partition the keypad has no business on, is kept
// as a breach, so that a test can read what went wrong. An end that crosses
// the panel's own end or a move on the wire (sent before the keypad could
// know) is no breach.
class ActivityRecord
{
public:
    enum Kind { Mode, View, CodeRequest };

    struct Entry
    {
        Kind kind = Mode;
        int partition = 0;
        // The request the code is asked for (CodeRequest), the mode number
        // (Mode), the view's command (View).
        int what = 0;
        // The panel refused the keypad's end: it stays open until the keypad
        // ends it again (once a new session stands).
        bool endRefused = false;
    };

    ActivityRecord();

    // How long after the panel's own end or a move an end, keep-alive or
    // request naming what went is taken as having crossed it.
    void setCrossingWindow(int ms) { m_crossingMs = ms; }

    // A request of the keypad, with the model before it was handled (modes
    // and user steps), the model after, and the Command Response code the
    // panel answered (-1: a data answer or none).
    void requestTaken(const PanelProtocol::Incoming& message, const QList<int>& modesBefore,
                      const QList<bool>& stepsBefore, const PanelModel& after, int response);
    // The panel ended the partition's mode itself (lead-out, busy clear,
    // time-out): the views open there, and a request whose end it refused,
    // end with its busy flag.
    void modeEndedByThePanel(int partition);
    // The panel put the keypad on a partition: took its switch to one, or
    // found a global keypad global again at a new session. The open entries
    // hold it where it stood, unless they are all of that partition.
    void keypadPlaced(int partition);
    // The panel told the keypad its own partition (option 84, as at each
    // new session): the keypad goes there when told one it was not told
    // before, and else stays where it stands (a switch it made holds).
    void keypadTold(int partition);
    // A new session stood: the move the open entries held is made, and
    // those whose end the panel refuses there hold the keypad where it now
    // stands.
    void sessionOpened();
    // A move onto a partition in alarm is made at once: when the panel put
    // the keypad on one, the entries open elsewhere hold it no longer.
    void followAlarm(const PanelModel& model);
    // The panel restarted: it forgets every entry; the keypad's one end of
    // each is taken without a breach.
    void restarted();

    const QList<Entry>& entries() const { return m_entries; }
    bool anyOpen() const { return !m_entries.isEmpty(); }
    // Something is open on the partition (0: on any).
    bool openOn(int partition) const;
    // The partition the panel last put the keypad on.
    int placed() const { return m_placed; }
    // Each breach, a readable line; and the ends the keypad sent, each as
    // "<command> partition=<n>".
    const QStringList& breaches() const { return m_breaches; }
    const QStringList& ends() const { return m_ends; }
    static QString describe(const Entry& entry);

private:
    struct Gone
    {
        Entry entry;
        qint64 at = 0;   // -1: forgotten by a restart, no time limit
    };

    // behindAnEnd: the request came right behind the keypad's end that
    // released the hold, queued behind it where the hold stood.
    void open(Kind kind, int partition, int what, bool behindAnEnd = false);
    // Ends the entries of the partition that the end reaches; false when it
    // finds none.
    bool end(int partition, bool exitOnly);
    // The partition's busy flag cleared as its mode ended: its views and the
    // requests whose end the panel refused end, and with mode the mode too;
    // an end of them crossing it is no breach.
    void endWithTheBusyFlag(int partition, bool mode);
    // An end or keep-alive for an entry the panel ended itself just before.
    bool crossed(int partition, bool consume);
    void breach(const QString& line);
    // The partition names one the keypad may be on now.
    bool mayName(int partition) const;
    // The last open entry went: the keypad is held no longer, but a request
    // crossing that on the wire still names the partition it was held on.
    void releaseIfEmpty();
    bool justReleased(int partition) const;

    QElapsedTimer m_clock;
    int m_crossingMs = 500;
    QList<Entry> m_entries;
    QList<Gone> m_gone;
    int m_placed = 0;
    // The partition the panel last told the keypad as its own, 0 for none.
    int m_told = 0;
    int m_previous = 0;
    qint64 m_movedAt = -1;
    // Where the keypad stood when the first of the open entries was entered:
    // a move meanwhile waits, but for one onto a partition in alarm.
    int m_heldOn = 0;
    int m_releasedFrom = 0;
    qint64 m_releasedAt = -1;
    // The keypad's last request was an end that released the hold.
    bool m_releasedByAnEnd = false;
    QStringList m_breaches;
    QStringList m_ends;
};

} // namespace panelsim
