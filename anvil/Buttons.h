#pragma once

#include <QObject>

// The factory tool's home key and tamper switch. The home key comes from the
// Linux input device "/dev/input/event0", the tamper switch from GPIO 17
// (boards before revision 4 only).
class Buttons : public QObject
{
    Q_OBJECT

public:
    // Size of one input record on the board: its 32-bit struct input_event
    // holds two 32-bit time fields, type (u16), code (u16), value (s32),
    // little-endian.
    static constexpr int RecordSize = 16;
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
    bool m_homeDown = false;
    int m_boardRev;
};
