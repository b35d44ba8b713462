#include "screens/programming/LabelFitValidator.h"

#include "secpanel/LabelLayout.h"

LabelFitValidator::LabelFitValidator(QObject* parent)
    : QValidator(parent)
{
}

void LabelFitValidator::setLength(int length)
{
    m_length = length;
}

QValidator::State LabelFitValidator::validate(QString& input, int&) const
{
    if (m_length <= 0 || secpanel::LabelLayout::fits(input, m_length))
        return Acceptable;
    return Invalid;
}
