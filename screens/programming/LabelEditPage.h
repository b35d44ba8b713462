#pragma once

#include "app/framework/Page.h"

class LabelFitValidator;

namespace Ui {
class LabelEditPageClass;
}

// The full-screen label editor: a text field over the on-screen keyboard or
// the character map. It is a window of its own, not on the page stack: its
// owner creates it, loads a label with setLabel(), shows it over the
// current page and learns of a save through saved(). SAVE hands the text to
// the settings object (which sends it to the panel) and hides the editor;
// BACK hides it and stores nothing.
class LabelEditPage : public Page
{
    Q_OBJECT

public:
    // Label types 0-6: zone, partition, output, fire zone, alarm while
    // armed, failed to arm, user.
    static constexpr int TypeCount = 7;
    // The longest label of each type, in characters.
    static const int maxLength[TypeCount];

    explicit LabelEditPage(PageManager* manager, QWidget* parent = nullptr);
    ~LabelEditPage() override;

    // Loads the label of a type and index (id: the panel's label id, kept
    // for the log) trimmed, cut to what the panel's layout keeps, and
    // selected, on the keyboard with its modifiers
    // released and the character map on its first page. A type or index
    // out of range changes nothing.
    void setLabel(int type, int id, int index);
    // The title and both input panels in the current language.
    void updateLanguage();
    QString text() const;

    int labelType() const { return m_labelType; }
    int labelId() const { return m_labelId; }
    int index() const { return m_index; }

signals:
    void saved();

public slots:
    void save();
    // Between the keyboard and the character map; the button names the
    // panel that pressing it shows.
    void switchMode();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setModeCaption();

    Ui::LabelEditPageClass* const m_ui;
    // Keeps typing within what the panel's layout of the label keeps.
    LabelFitValidator* m_fit = nullptr;
    int m_labelId = 1;
    int m_labelType = 0;
    int m_index = 1;
};
