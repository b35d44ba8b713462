/*
 * Declares the partition page: option texts from partition labels, kept current by partLabel.
 */
#pragma once

#include "screens/programming/UserSetPage.h"

// The partitions a user may use (1-8), each by its label.
class UserPartPage : public UserSetPage
{
    Q_OBJECT

public:
    UserPartPage(PageManager* manager, QWidget* parent);

    void buildOptions() override;
    void setParts(const QSet<int>& parts) { setSet(parts); }

public slots:
    void refreshUserLabelInPartPage() { refreshTitle(); }
    // Connected to Settings::partitionLabelChanged in the constructor; it renames one option in
    // place.
    void partLabel(int partition, const QString& text);

protected:
    QString titleSuffix() const override;
    GeneralCmd* writeCommand(int user, const QSet<int>& set) override;

private:
    QString optionText(int partition, const QString& label) const;
};
