/*
 * Implements the fake panel's recording operations and makes LabelWrite printable in QCOMPARE
 * failure messages through QDebug and QTest::toString.
 */
#include "tests/support/FakePanel.h"

#include "kivo/Message.h"

#include <QDebug>
#include <QtTest>

FakePanel::FakePanel(QObject* parent)
    : Panel(parent)
{
}

bool FakePanel::setOption(int option, const QVariant& value)
{
    options[option] = value;
    return true;
}

bool FakePanel::writeLabel(int id, const QString& text, QObject* receiver, const char* slot)
{
    if (!queueLabelWrites)
        return false;
    // Index -1 and maxBytes 0 mark a plain, unindexed label write.
    labelWrites.append({id, -1, text, 0});
    // Reports success, result 0, to the receiver's slot through kivo's callback helper once the
    // write is recorded.
    kivo::Application::Message::callBack(receiver, slot, 0);
    return true;
}

bool FakePanel::writeIndexedLabel(int id, int index, const QString& text, int maxBytes, QObject* receiver,
                                  const char* slot)
{
    if (!queueLabelWrites)
        return false;
    labelWrites.append({id, index, text, maxBytes});
    kivo::Application::Message::callBack(receiver, slot, 0);
    return true;
}

QDebug operator<<(QDebug debug, const FakePanel::LabelWrite& write)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "LabelWrite(" << write.id << ", " << write.index << ", " << write.text << ", "
                    << write.maxBytes << ')';
    return debug;
}

char* QTest::toString(const FakePanel::LabelWrite& write)
{
    QString text;
    QDebug(&text) << write;
    // QTest frees the returned buffer, hence the heap copy made with qstrdup.
    return qstrdup(text.toUtf8().constData());
}
