#pragma once

#include <QString>

class QObject;

namespace secpanel {

// The label of a partition, zone or output: the text shown for it and its
// change on the panel.
class ILabel
{
public:
    virtual ~ILabel() = default;

    virtual QString label() const = 0;
    // The request was queued; the result code arrives later through
    // receiver's slot.
    virtual bool setLabel(const QString& text, QObject* receiver, const char* slot) = 0;
};

} // namespace secpanel
