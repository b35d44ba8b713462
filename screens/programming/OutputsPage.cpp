/*
 * Shows one button per command output of the current partition, labelled from the stored output
 * labels, and rebuilds the list whenever the partition or a label changes. A press maps the button
 * to its output and starts an ActivateOutputCmd, which deletes itself when complete and brings the
 * manager back to this page. The return-home timeout runs only while this page is idle on top: it
 * is set on entry, cleared on exit and cleared again while an activation is in progress.
 */
#include "screens/programming/OutputsPage.h"

#include "app/commands/ActivateOutputCmd.h"
#include "app/framework/PageManager.h"
#include "app/framework/Settings.h"
#include "screens/status/ScreensLog.h"
#include "secpanel/CurPartition.h"
#include "secpanel/LabelLayout.h"
#include "secpanel/Output.h"
#include "secpanel/Panel.h"

OutputsPage::OutputsPage(PageManager* manager, QWidget* parent)
    : ButtonPage(manager, parent)
{
    setObjectName(QStringLiteral("OutputsPage"));
    retranslate();
    connect(m_manager->curPartition(), &secpanel::CurPartition::partitionChanged, this,
            &OutputsPage::setOutputNames);
    if (Settings* settings = Settings::instance())
        connect(settings, &Settings::outputLabelChanged, this, &OutputsPage::setOutputNames);
}

void OutputsPage::retranslate()
{
    setTitle(tr("OUTPUTS"));
    setOutputNames();
}

void OutputsPage::setOutputNames()
{
    const Settings* settings = Settings::instance();
    const int partition = m_manager->curPartition()->number();
    QList<ButtonDef> items;
    // Only unlabelled outputs are counted, so defaults are numbered among themselves: with outputs
    // 1 and 3 unlabelled and output 2 labelled, the buttons read "Command O/P 1", the label,
    // "Command O/P 2".
    int unlabelled = 0;
    for (const secpanel::Output* output : m_manager->curPartition()->outputs()) {
        // Without a Settings instance every output gets the numbered default text.
        QString text = settings ? secpanel::LabelLayout::oneLine(settings->outputLabel(partition, output->number))
                                : QString();
        if (text.isEmpty())
            text = tr("Command O/P %1").arg(++unlabelled);
        else
            // A label is the panel's plain text: an '&' is shown, never taken
            // for a shortcut mark.
            text.replace(QLatin1Char('&'), QLatin1String("&&"));
        ButtonDef item;
        item.text = text;
        items.append(item);
    }
    buildButtons(items);
}

QStringList OutputsPage::outputNames() const
{
    QStringList names;
    for (const ButtonItem* item : m_items)
        names.append(item->text);
    return names;
}

void OutputsPage::onEnter()
{
    m_manager->setHomeTimeout(PageTimeoutMs);
    ButtonPage::onEnter();
}

void OutputsPage::onExit()
{
    m_manager->setHomeTimeout(-1);
}

void OutputsPage::btnClicked(int id)
{
    // The button id is offset by m_first to give the output's position in the partition's list,
    // which matches the button order built in setOutputNames.
    const int index = m_first + id;
    qCDebug(lcScreens, "OutputsPage::output(): index: %d", index);
    const QVector<secpanel::Output*> outputs = m_manager->curPartition()->outputs();
    // An id or position outside the current output list is only logged, and no command is created.
    if (id < 0 || index < 0 || index >= outputs.size()) {
        qCWarning(lcScreens, "OutputsPage: output %d of %d does not exist, nothing activated", index,
                  int(outputs.size()));
        return;
    }
    auto* command = new ActivateOutputCmd(m_manager, outputs.at(index)->activate(), this);
    // Both slots run on completion, so the command is freed later while the page returns to the
    // top.
    connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    connect(command, &GeneralCmd::complete, this, &OutputsPage::backToMe);
    // A presented tag can stand in for the code.
    connect(m_manager->panel(), &secpanel::Panel::proxSwiped, command, &GeneralCmd::proxSwiped);
    // No return home while the activation waits for a code or the panel.
    m_manager->setHomeTimeout(-1);
    command->execute();
}

void OutputsPage::backToMe()
{
    m_manager->backTo(this);
    // Restores the time-out that btnClicked cleared before executing the command.
    m_manager->setHomeTimeout(PageTimeoutMs);
}

void OutputsPage::outputActivationChanged(bool activated)
{
    // The alert is shown for ActivationPopupMs, two seconds.
    m_manager->showAlert(activated ? tr("Output Activated") : tr("Output Deactivated"), 0,
                         ActivationPopupMs, false);
}
