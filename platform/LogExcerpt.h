#pragma once

#include <QByteArray>
#include <QString>

// Outside input (a line of the SD event FIFO, a name on a card, bytes of the
// test station) as a log line may quote it: printable ASCII but the
// backslash as it stands, every other byte as \xNN, and at most a bounded
// number of input bytes, so a log line never carries raw bytes, grows with
// what a writer sent, or reads an escape where the input spelt one.
class LogExcerpt
{
public:
    // Room for a photo path as cards usually hold them.
    static constexpr int MaxBytes = 256;

    // The first maxBytes bytes escaped, followed by "..." when cut.
    static QByteArray of(const QByteArray& bytes, int maxBytes = MaxBytes);
    // A path or name, as the bytes the file system holds.
    static QByteArray of(const QString& text, int maxBytes = MaxBytes);
};
