/*
 * Settings page that puts the form's eight switches into one button group under ids 0 to 7 and
 * lays OptionItem lists onto them; a language change builds the options again through the subclass
 * and sets the title bar's back text again.
 */
#include "app/framework/OptionPage.h"

#include "app/framework/AppLog.h"
#include "app/framework/SliderButton.h"
#include "app/framework/TitleBar.h"

#include "ui_OptionPage.h"

#include <QButtonGroup>
#include <QEvent>

OptionPage::OptionPage(PageManager* manager, QWidget* parent, bool exclusive)
    : Page(manager, parent, true)
    , m_ui(new Ui::OptionPageClass)
    , m_group(new QButtonGroup(this))
{
    m_ui->setupUi(this);
    // Called after setupUi, so every switch of the form is already there and beeps when clicked.
    connectBeeps();

    m_group->setExclusive(exclusive);
    const QList<SliderButton*> switches = {m_ui->m_opt1, m_ui->m_opt2, m_ui->m_opt3, m_ui->m_opt4,
                                           m_ui->m_opt5, m_ui->m_opt6, m_ui->m_opt7, m_ui->m_opt8};
    // Each switch's id is its position in this list, which setOptions and setChecked use to
    // address it.
    for (int id = 0; id < switches.size(); ++id)
        m_group->addButton(switches.at(id), id);
    qCDebug(lcApp, "OptionPage");
}

OptionPage::~OptionPage()
{
    delete m_ui;
}

void OptionPage::retranslate()
{
    buildOptions();
}

void OptionPage::setOptions(const QList<OptionItem*>& options)
{
    const int count = m_group->buttons().size();
    int id = 0;
    for (; id < options.size() && id < count; ++id) {
        QAbstractButton* button = m_group->button(id);
        const OptionItem* option = options.at(id);
        button->setText(option->text);
        button->setChecked(option->checked);
        if (option->receiver && option->slot) {
            // Drops every earlier toggled link from this switch to the same receiver, so laying
            // the options out again never delivers one toggle twice.
            disconnect(button, SIGNAL(toggled(bool)), option->receiver, nullptr);
            connect(button, SIGNAL(toggled(bool)), option->receiver, option->slot);
        }
    }
    // Switches past the last option are hidden, and nothing here shows them again.
    for (; id < count; ++id)
        m_group->button(id)->hide();
}

void OptionPage::setChecked(int id, bool checked)
{
    if (QAbstractButton* button = m_group->button(id))
        button->setChecked(checked);
}

void OptionPage::setIconsVisible(bool visible)
{
    const QList<QAbstractButton*> buttons = m_group->buttons();
    for (QAbstractButton* button : buttons)
        static_cast<SliderButton*>(button)->setIconVisible(visible);
}

void OptionPage::retranslateOptions()
{
    const QList<QAbstractButton*> buttons = m_group->buttons();
    for (QAbstractButton* button : buttons)
        static_cast<SliderButton*>(button)->setStateTexts();
}

void OptionPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        m_ui->m_title->retranslateBackButton();
    Page::changeEvent(event);
}
