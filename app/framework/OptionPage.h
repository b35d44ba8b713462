#pragma once

#include "app/framework/OptionItem.h"
#include "app/framework/Page.h"

#include <QList>
#include <QObject>

class QButtonGroup;

namespace Ui {
class OptionPageClass;
}

// An on/off settings page: a title bar over up to eight switches, down the
// left column (ids 0-3), then down the right one (ids 4-7). Subclasses build
// their options in buildOptions() and hand them to setOptions(); a language
// change builds them again and sets the title bar's "BACK" again. The title
// bar's Back is the subclass's to wire.
class OptionPage : public Page
{
    Q_OBJECT

public:
    // With exclusive, checking one switch unchecks the others.
    OptionPage(PageManager* manager, QWidget* parent, bool exclusive);
    ~OptionPage() override;

    virtual void buildOptions() = 0;
    void retranslate() override;

    // Lays the options onto the switches in id order and hides the switches
    // left over (they stay hidden). Each switch's toggled(bool) goes to its
    // option's slot only, however often the options are laid out.
    void setOptions(const QList<OptionItem*>& options);
    void setChecked(int id, bool checked);
    void setIconsVisible(bool visible);
    // The switches' state texts, again after a language change.
    void retranslateOptions();

signals:
    void back();

protected:
    void changeEvent(QEvent* event) override;

    Ui::OptionPageClass* const m_ui;
    QButtonGroup* const m_group;
};
