#pragma once

#include <QDialog>

class PageManager;
class PageTitle;

// Idle screen 2: the photo frame.
class BannerPhotoPage : public QDialog
{
    Q_OBJECT

public:
    BannerPhotoPage(PageManager* manager, QWidget* parent);

private:
    PageManager* const m_manager;
    PageTitle* m_title;
};
