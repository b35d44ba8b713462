#include "screens/programming/LabelFitValidator.h"

#include "secpanel/LabelLayout.h"

#include <QLineEdit>

namespace {

// The position after the same number of non-blank characters in to as
// stand before pos in from: the cursor stays after the character it
// followed when blanks move.
int samePlace(const QString& from, int pos, const QString& to)
{
    int characters = 0;
    for (int i = 0; i < pos && i < from.size(); ++i) {
        if (from.at(i) != QLatin1Char(' '))
            ++characters;
    }
    int at = 0;
    while (characters > 0 && at < to.size()) {
        if (to.at(at++) != QLatin1Char(' '))
            --characters;
    }
    return at;
}

} // namespace

LabelFitValidator::LabelFitValidator(QLineEdit* field)
    : QValidator(field)
{
    connect(field, &QLineEdit::textChanged, this, [this](const QString& text) { m_before = text; });
}

void LabelFitValidator::setLength(int length)
{
    m_length = length;
}

QValidator::State LabelFitValidator::validate(QString& input, int& pos) const
{
    if (m_length <= 0 || secpanel::LabelLayout::fits(input, m_length))
        return Acceptable;
    if (input.size() >= m_before.size())
        return Invalid;
    const QString held = secpanel::LabelLayout::held(input, m_length);
    pos = samePlace(input, pos, held);
    input = held;
    return Acceptable;
}
