/*
 * The user partitions page is a UserSetPage with one option per partition, each named by its label
 * from Settings. It keeps those names current through Settings::partitionLabelChanged and writes a
 * changed set with UserPartsSetCmd.
 */
#include "screens/programming/UserPartPage.h"

#include "app/commands/UserPartsSetCmd.h"
#include "app/framework/OptionItem.h"
#include "app/framework/Settings.h"
#include "secpanel/LabelLayout.h"

#include <QAbstractButton>
#include <QButtonGroup>

UserPartPage::UserPartPage(PageManager* manager, QWidget* parent)
    : UserSetPage(manager, parent)
{
    setObjectName(QStringLiteral("UserPartPage"));
    buildOptions();
    setIconsVisible(false);
    // Without a Settings instance, the labels keep the names given by buildOptions.
    if (Settings* settings = Settings::instance())
        connect(settings, &Settings::partitionLabelChanged, this, &UserPartPage::partLabel);
}

QString UserPartPage::optionText(int partition, const QString& label) const
{
    const QString name = secpanel::LabelLayout::twoLines(label);
    // An empty two-line label falls back to a number; for example, partition 3 with no label shows
    // "Partition 3".
    return name.isEmpty() ? tr("Partition ") + QString::number(partition) : name;
}

void UserPartPage::buildOptions()
{
    refreshTitle();
    const Settings* settings = Settings::instance();
    OptionItem items[Settings::MaxPartitions];
    QList<OptionItem*> options;
    for (int i = 0; i < Settings::MaxPartitions; ++i) {
        // Option i names partition i+1. Without Settings, every label is empty, so each option
        // shows the default name.
        items[i].text = optionText(i + 1, settings ? settings->partitionLabel(i + 1) : QString());
        options << &items[i];
    }
    setOptions(options);
    retranslateOptions();
}

void UserPartPage::partLabel(int partition, const QString& text)
{
    // Option ids start at 0, so partition 3 is button 2. QButtonGroup returns null for an id it
    // does not hold, so a partition number outside the options is ignored.
    if (QAbstractButton* option = m_group->button(partition - 1))
        option->setText(optionText(partition, text));
}

QString UserPartPage::titleSuffix() const
{
    return tr("Partitions");
}

GeneralCmd* UserPartPage::writeCommand(int user, const QSet<int>& set)
{
    return new UserPartsSetCmd(m_manager, user, set, this);
}
