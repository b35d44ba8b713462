#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;

// Keeps a label field within what the panel's layout of the label (two
// display lines, a word that would cross into the second starting it)
// keeps. A key after which the layout would cut a character is refused, as
// one past the maximum is. A deletion is always taken: where it makes the
// layout cut (two words joined into one that no longer fits beside the
// first line), the field shows the label as the panel will hold it.
class LabelFitValidator : public QValidator
{
    Q_OBJECT

public:
    // Follows field's text, the text an edit starts from.
    explicit LabelFitValidator(QLineEdit* field);

    // The label's length in characters; 0 takes every text.
    void setLength(int length);
    int length() const { return m_length; }

    State validate(QString& input, int& pos) const override;

private:
    int m_length = 0;
    QString m_before;
};
