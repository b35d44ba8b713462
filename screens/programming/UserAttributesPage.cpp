/*
 * The user attributes page is a UserSetPage with eight fixed option texts, the title suffix
 * "Attributes" and a write through UserAttributesSetCmd. Reading the set, checking the options and
 * deciding when to write are all left to UserSetPage.
 */
#include "screens/programming/UserAttributesPage.h"

#include "app/commands/UserAttributesSetCmd.h"
#include "app/framework/OptionItem.h"

UserAttributesPage::UserAttributesPage(PageManager* manager, QWidget* parent)
    : UserSetPage(manager, parent)
{
    setObjectName(QStringLiteral("UserAttributesPage"));
    buildOptions();
    // Attribute options show their icons; UserPartPage hides them for its partition options.
    setIconsVisible(true);
}

void UserAttributesPage::buildOptions()
{
    refreshTitle();
    const QString texts[] = {tr("SUPERVISOR"),     tr("DURESS CODE"),    tr("ZONE BYPASS"), tr("ESCORT ACCESS"),
                             tr("FOR FUTURE USE"), tr("FOR FUTURE USE"), tr("SQUAWK"),      tr("ONE TIME USE")};
    OptionItem items[8];
    QList<OptionItem*> options;
    // Text i is attribute i+1 in the numbering 1 supervisor to 8 one-time use that UserSetPage
    // reads and writes.
    for (int i = 0; i < 8; ++i) {
        items[i].text = texts[i];
        options << &items[i];
    }
    setOptions(options);
    retranslateOptions();
}

QString UserAttributesPage::titleSuffix() const
{
    return tr("Attributes");
}

GeneralCmd* UserAttributesPage::writeCommand(int user, const QSet<int>& set)
{
    return new UserAttributesSetCmd(m_manager, user, set, this);
}
