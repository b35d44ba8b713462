#pragma once

#include "app/framework/ButtonPage.h"

#include <QPointer>

class PhoneEditPage;

// The communicator's nine phone numbers: eight for text messages and its
// own cellular number, which is shown but cannot be changed. Every entry
// reads all nine from the panel into the settings' cache, which the list
// shows; a number is replaced on the digit pad. Leaving the page ends the
// panel's user activity.
class SmsProgPage : public ButtonPage
{
    Q_OBJECT

public:
    static constexpr int PhoneNumbers = 9;
    static constexpr int PageTimeoutMs = 30000;

    SmsProgPage(PageManager* manager, QWidget* parent);
    ~SmsProgPage() override;

    void onEnter() override;
    void onExit() override;

    // The digit pad; null until the first edit and after the page was left.
    PhoneEditPage* editor() const { return m_editor; }
    // 0-based index of the number being read.
    int readingIndex() const { return m_reading; }

public slots:
    void retranslate() override;
    void btnClicked(int id) override;
    void readPhoneNumber(int index);
    void readPhoneNumberNext(bool ok);
    void onPhoneNumber(const QString& number);
    void setPhoneNumber(int id);
    void writePhoneNumber();
    void refreshData();
    void goBack();
    void justClose();
    // The cancel of the user activity completed (ok: accepted).
    void activityEnded(bool ok);

private:
    QString itemText(int index) const;

    QPointer<PhoneEditPage> m_editor;
    QString m_item;
    QString m_oldNumber;
    QString m_newNumber;
    int m_index = 0;
    int m_id = 0;
    int m_reading = 0;
    // The user activity was cancelled since the page was entered.
    bool m_activityEnded = false;
};
