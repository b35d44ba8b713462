#pragma once

#include <QString>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

// A pseudo-terminal standing in for the serial line: the test writes the
// panel's side on master(), the port under test opens lineName(). The
// master end closes with the object, also when a check failed first.
class Pty
{
public:
    Pty()
        : m_master(posix_openpt(O_RDWR | O_NOCTTY))
    {
        if (m_master >= 0 && (grantpt(m_master) != 0 || unlockpt(m_master) != 0)) {
            ::close(m_master);
            m_master = -1;
        }
    }
    ~Pty()
    {
        if (m_master >= 0)
            ::close(m_master);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    bool isOpen() const { return m_master >= 0; }
    int master() const { return m_master; }
    QString lineName() const { return QString::fromLocal8Bit(ptsname(m_master)); }

private:
    int m_master;
};
