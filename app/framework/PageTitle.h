#pragma once

#include <QLabel>

// A page's title across its top, for pages without a title bar of their own.
class PageTitle : public QLabel
{
    Q_OBJECT

public:
    PageTitle(const QString& text, QWidget* page);
};
