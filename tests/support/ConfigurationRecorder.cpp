/*
 * Turns the values recorded from configuration callbacks into fixed text for comparisons.
 * describe(int) formats each value of one call and joins them with "; ", while the static
 * describe(QVariant) picks a format by the value's exact user type and falls back to
 * QVariant::toString(). Sets are sorted first because QSet order is not fixed.
 */
#include "tests/support/ConfigurationRecorder.h"

#include <algorithm>

namespace {

// Sorting makes equal sets read alike: {3,1} and {1,3} both give "{1,3}", and an empty set gives
// "{}".
QString describeSet(const QSet<int>& set)
{
    QList<int> numbers = set.values();
    std::sort(numbers.begin(), numbers.end());
    QStringList parts;
    for (const int n : numbers)
        parts.append(QString::number(n));
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

QString bracketed(const QStringList& parts)
{
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

QString ConfigurationRecorder::describe(int call) const
{
    QStringList parts;
    for (const QVariant& value : calls.at(call).values)
        parts.append(describe(value));
    return parts.join(QStringLiteral("; "));
}

QString ConfigurationRecorder::describe(const QVariant& value)
{
    const int type = value.userType();
    QStringList parts;
    if (type == qMetaTypeId<QVector<QByteArray> >()) {
        for (const QByteArray& bytes : value.value<QVector<QByteArray> >())
            parts.append(bytes.isEmpty() ? QStringLiteral("<>") : QString::fromLatin1(bytes.toHex()));
        return bracketed(parts);
    }
    if (type == qMetaTypeId<QStringList>())
        return bracketed(value.toStringList());
    if (type == qMetaTypeId<QVector<QSet<int> > >()) {
        for (const QSet<int>& set : value.value<QVector<QSet<int> > >())
            parts.append(describeSet(set));
        return bracketed(parts);
    }
    if (type == qMetaTypeId<QSet<int> >())
        return describeSet(value.value<QSet<int> >());
    if (type == qMetaTypeId<QVector<QTime> >()) {
        for (const QTime& time : value.value<QVector<QTime> >())
            parts.append(time.isValid() ? time.toString(QStringLiteral("hh:mm")) : QStringLiteral("--"));
        return bracketed(parts);
    }
    if (type == qMetaTypeId<QDateTime>()) {
        const QDateTime time = value.toDateTime();
        return time.isValid() ? time.toString(Qt::ISODate) : QStringLiteral("null");
    }
    if (type == qMetaTypeId<QMap<int, bool> >()) {
        const QMap<int, bool> map = value.value<QMap<int, bool> >();
        // QMap iterates by ascending key, so {2:true, 1:false} gives "{1:0, 2:1}".
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            parts.append(QStringLiteral("%1:%2").arg(it.key()).arg(it.value() ? 1 : 0));
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    // Only strings are quoted, so an empty string shows as "" rather than nothing.
    if (type == QMetaType::QString)
        return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    return value.toString();
}
