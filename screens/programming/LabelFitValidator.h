#pragma once

#include <QValidator>

// Refuses an edit of a label after which the panel's layout of the label
// (two display lines, a word that would cross into the second starting it)
// would cut a character: the key is refused as one past the maximum is.
class LabelFitValidator : public QValidator
{
    Q_OBJECT

public:
    explicit LabelFitValidator(QObject* parent = nullptr);

    // The label's length in characters; 0 takes every text.
    void setLength(int length);
    int length() const { return m_length; }

    State validate(QString& input, int& pos) const override;

private:
    int m_length = 0;
};
