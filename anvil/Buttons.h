#pragma once

#include <QObject>

class QSocketNotifier;

// The factory tool's home key and tamper switch. The home key comes from the
// Linux input device "/dev/input/event0", the tamper switch from GPIO 17
// (boards before revision 4 only).
class Buttons : public QObject
{
    Q_OBJECT

public:
    // Input records are the kernel's struct input_event: a timeval of two
    // longs, then type (u16), code (u16) and value (s32); 16 bytes on the
    // board's 32-bit ARM, 24 on x86-64.
    static constexpr quint16 KeyType = 1;
    static constexpr quint16 HomeKeyCode = 102;

    explicit Buttons(int boardRevision, QObject* parent = nullptr);
    ~Buttons() override;

    bool homeDown() const { return m_homeDown; }
    bool tamperActive();

signals:
    // Every home-key record: pressed, repeated (true) or released (false).
    void home(bool down);

private slots:
    void read();

private:
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    bool m_homeDown = false;
    int m_boardRev;
};
