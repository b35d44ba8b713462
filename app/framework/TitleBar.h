#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <QWidget>

namespace Ui {
class TitleBarClass;
}

// The strip at the top of the list and option pages: a backdrop, the page
// title in large bold plain text, a thin rule and a BACK button whose click
// the bar re-emits as back(). Pages decide what Back means by connecting it,
// and set the title and the button's text again on a language change.
// A title wider than its label is drawn smaller, down to LeastTitlePx, and
// one still too wide ends in an ellipsis, so it is never cut mid-glyph short
// of the button. A name with a page word after it is drawn smaller down to
// TextFit::LegiblePx, and one still too wide is shortened inside the name,
// its start and its end kept, the word whole. A bar out of sight shows its
// title as given and fits it when it shows: most pages are built, titled
// and styled long before anyone opens them.
class TitleBar : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)

public:
    explicit TitleBar(QWidget* parent = nullptr);
    ~TitleBar() override;

    // The least size a title shrinks to, in pixels.
    static constexpr int LeastTitlePx = 20;

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    // The title name, a blank and pageWord ("Settings" after a user's name).
    void setTitle(const QString& name, const QString& pageWord);
    void setBackVisible(bool visible);
    // Sets the button's caption "BACK" again in the current language.
    void retranslateBackButton();

signals:
    void back();

protected:
    // Fits the title again when the label's font or width changes (the
    // style sheet sets the font only when the label is polished).
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Fits the title now if the bar shows, else when it shows.
    void showTitle();
    void fitTitle();

    Ui::TitleBarClass* m_ui;
    QString m_title;
    QString m_pageWord;
    // Set while the title is fitted: the fitter's own polish and sheet
    // change the label's font, and the title being fitted needs no second fit.
    bool m_fitting = false;
    // The label's font and box when the title was last fitted.
    QFont m_fittedFont;
    QSize m_fittedBox;
    // The title was given or the label restyled while the bar was out of
    // sight: the title is fitted when the bar shows.
    bool m_fitStale = false;
};
