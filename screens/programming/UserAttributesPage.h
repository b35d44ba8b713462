/*
 * Declares the attribute page, which supplies only texts, a title suffix and a write command on
 * top of UserSetPage.
 */
#pragma once

#include "screens/programming/UserSetPage.h"

// A user's attributes (1 supervisor ... 8 one-time use).
class UserAttributesPage : public UserSetPage
{
    Q_OBJECT

public:
    UserAttributesPage(PageManager* manager, QWidget* parent);

    void buildOptions() override;
    void setAttributes(const QSet<int>& attributes) { setSet(attributes); }

public slots:
    // UserSettingsPage connects its label-refresh signal here, so a new user label reaches this
    // title.
    void refreshUserLabelInAttribsPage() { refreshTitle(); }

protected:
    QString titleSuffix() const override;
    GeneralCmd* writeCommand(int user, const QSet<int>& set) override;
};
