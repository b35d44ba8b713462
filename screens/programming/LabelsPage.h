#pragma once

#include "app/framework/ButtonPage.h"

class LabelData;
class LabelEditPage;

// Label programming: a menu over a fixed tree of the labels an installer
// can name (8 partitions, 128 zones, 4 outputs of each partition and the
// fire zone, alarm while armed and failed to arm labels). Each leaf's button
// shows its label as the settings object holds it and opens the label
// editor. BACK climbs the tree and leaves the page at its root.
class LabelsPage : public ButtonPage
{
    Q_OBJECT

public:
    LabelsPage(PageManager* manager, QWidget* parent);
    ~LabelsPage() override;

    // Shows a node's children as buttons, from the first.
    void showNode(LabelData* node);
    LabelData* root() const { return m_root; }
    LabelData* currentNode() const { return m_current; }
    // Created at the first click on a leaf; null before and after the page
    // left the history.
    LabelEditPage* editor() const { return m_editor; }

    // Leaving the history drops the editor.
    void onExit() override;

public slots:
    // The child of the current node on that button: a group opens, a leaf
    // goes to the editor.
    void btnClicked(int id) override;

protected slots:
    // Builds the tree again (names in the current language) and shows its
    // root; an open editor follows the language too.
    void retranslate() override;

public slots:
    // BACK: the parent node, or at the root the previous page.
    void moveUp();
    // After a save: the clicked leaf shows its label again.
    void refreshBtn();

private:
    // The text of a child's button.
    static QString buttonText(const LabelData* node);

    LabelData* m_root = nullptr;
    LabelData* m_current = nullptr;
    LabelEditPage* m_editor = nullptr;
    int m_clicked = -1;
};
