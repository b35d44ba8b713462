/*
 * Keeps a home page's four temperature labels in line with the panel's options. setLocal shows or
 * hides all four and records whether the display is allowed. setMode then picks which pair shows,
 * display fills in a value, and retranslate resets the captions and placeholders.
 */
#include "screens/status/TemperatureLabels.h"

#include <QCoreApplication>
#include <QLabel>

TemperatureLabels::TemperatureLabels(QLabel* indoorCaption, QLabel* indoor, QLabel* outdoorCaption,
                                     QLabel* outdoor)
    : m_indoorCaption(indoorCaption)
    , m_indoor(indoor)
    , m_outdoorCaption(outdoorCaption)
    , m_outdoor(outdoor)
{
}

void TemperatureLabels::display(const QString& text, bool isOutdoor) const
{
    (isOutdoor ? m_outdoor : m_indoor)->setText(text);
}

void TemperatureLabels::setLocal(bool show)
{
    m_local = show;
    for (QLabel* label : {m_indoorCaption, m_indoor, m_outdoorCaption, m_outdoor})
        label->setVisible(show);
}

void TemperatureLabels::setMode(int mode)
{
    // While the display is not allowed, a mode hides everything and leaves no trace.
    if (!m_local) {
        setLocal(false);
        return;
    }
    // Mode 1 shows indoor only, 2 outdoor only, 3 both; any other value, such as 0, fails both
    // tests for indoor and shows outdoor alone.
    const bool indoor = mode == 1 || mode == 3;
    const bool outdoor = mode != 1;
    m_indoorCaption->setVisible(indoor);
    m_indoor->setVisible(indoor);
    m_outdoorCaption->setVisible(outdoor);
    m_outdoor->setVisible(outdoor);
    if (mode < 1 || mode > 3)
        m_outdoor->setText(QStringLiteral("--"));
}

void TemperatureLabels::retranslate(const char* formContext) const
{
    // The same texts under each page's own form context.
    const QString placeholder = QCoreApplication::translate(formContext, "--\u200c°C");
    m_indoor->setText(placeholder);
    m_outdoor->setText(placeholder);
    m_indoorCaption->setText(QCoreApplication::translate(formContext, "Indoor:"));
    m_outdoorCaption->setText(QCoreApplication::translate(formContext, "Outdoor:"));
}
