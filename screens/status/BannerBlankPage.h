#pragma once

#include <QDialog>

class PageManager;
class PageTitle;

// Idle screen 1: a dark screen.
class BannerBlankPage : public QDialog
{
    Q_OBJECT

public:
    BannerBlankPage(PageManager* manager, QWidget* parent);

private:
    PageManager* const m_manager;
    PageTitle* m_title;
};
