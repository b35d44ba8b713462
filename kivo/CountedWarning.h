#pragma once

#include <QObject>

#include <functional>

class QTimer;

namespace kivo {

// Keeps a run of like warnings (dropped datagrams, bad frames) to one line a
// period: the first is logged in full at once, the rest only counted, and
// each period that counted any ends with one line giving the count. A flood
// of bad input then costs no formatting, and the log stays readable.
class CountedWarning : public QObject
{
    Q_OBJECT

public:
    // summary logs the count of those counted in a period of periodMs.
    using Summary = std::function<void(int count, int periodMs)>;

    CountedWarning(Summary summary, int periodMs, QObject* parent = nullptr);

    // True when this warning is to be logged in full (none was in the
    // running period, and one starts); false when it was only counted.
    bool logInFull();

    void setInterval(int ms);
    int interval() const;

private:
    void endPeriod();

    Summary m_summary;
    QTimer* m_period;
    int m_counted = 0;
};

} // namespace kivo
