#pragma once

#include "app/commands/GeneralCmd.h"

#include <QMap>
#include <QSet>
#include <QVector>

// Reads whether users have an access code (flag 0) and a proximity tag
// (flag 1). The users, ascending, are read in runs of consecutive numbers,
// one request a run; once every run is answered the flags of all of them
// come in one proxTag() map. A user the panel did not answer for is left
// out of the map.
class ProxTagReadCmd : public GeneralCmd
{
    Q_OBJECT

public:
    ProxTagReadCmd(PageManager* manager, const QVector<int>& users, QObject* parent);

    // No success tone.
    void successFeedback() override;

signals:
    void proxTag(const QMap<int, QSet<int> >& flags);

protected:
    bool fn(const QString& code) override;

private:
    void onProx(int result, int first, const QVector<QSet<int> >& sets);

    const QVector<int> m_users;
    int m_position = 0;
    // The run asked for last.
    int m_runFirst = 0;
    int m_runCount = 0;
    QMap<int, QSet<int> > m_flags;
};
