#pragma once

#include "app/framework/Page.h"

#include <memory>

class QButtonGroup;

namespace Ui {
class PhoneEditPageClass;
}

// The digit pad on which one phone number is typed. It shows the stored
// number under its heading until the first digit, which starts a new one,
// and takes at most 32 digits; a long number shows on two lines in a
// smaller font. Save closes the pad and hands the typed number over.
class PhoneEditPage : public Page
{
    Q_OBJECT

public:
    static constexpr int MaxDigits = 32;
    // Digits on the display's first line.
    static constexpr int LineDigits = 16;

    PhoneEditPage(PageManager* manager, QWidget* parent);
    ~PhoneEditPage() override;

    // Shows stored number index + 1 (0-based index) under its heading.
    void load(int index);
    int index() const { return m_index; }
    // The number shown when Save was pressed.
    QString result() const { return m_result; }
    // A stored number is shown: the next digit starts a new number.
    bool isFresh() const { return m_fresh; }
    void retranslate() override;

signals:
    void saved();

public slots:
    void digit(int d);
    void clear();
    void save();
    void showPhoneNumber(const QString& number, bool withHeading = false);
    void setPhoneNumberFontSize(int digits, bool both = false);

private:
    QString displayed() const;

    std::unique_ptr<Ui::PhoneEditPageClass> m_ui;
    int m_index = 1;
    QButtonGroup* m_digits;
    QString m_result;
    bool m_fresh = false;
};
