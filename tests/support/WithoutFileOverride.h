#pragma once

#include <QtGlobal>

// Takes from the calling thread, while the object lives, root's right to
// read and write past a file's permissions, so that a file of mode 000 is
// as unreadable to a test running as root as it is to the keypad's own
// user. Gives the right back when it goes; as another user, nothing changes.
class WithoutFileOverride
{
public:
    WithoutFileOverride();
    ~WithoutFileOverride();

    WithoutFileOverride(const WithoutFileOverride&) = delete;
    WithoutFileOverride& operator=(const WithoutFileOverride&) = delete;

    bool isValid() const { return m_valid; }

private:
    quint32 m_effective = 0;
    bool m_valid = false;
};
