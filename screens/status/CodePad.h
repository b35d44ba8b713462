#pragma once

#include <QMap>
#include <QWidget>

#include <memory>

class QAbstractButton;
class QButtonGroup;
class QTimer;

namespace Ui {
class CodePadClass;
}

// The numeric pad of the access-code entry page: it collects as many digits
// as the panel's codes have, shows them masked, hands the code over the
// moment the last digit arrives and offers clear and back keys. It never
// talks to the panel and never logs a digit.
class CodePad : public QWidget
{
    Q_OBJECT

public:
    explicit CodePad(QWidget* parent = nullptr);
    ~CodePad() override;

    void showBackButton(bool show);
    // Key texts again after a language change.
    void retranslate();

    // How long the back key stays hidden after a code was completed.
    void setBackKeyHoldMs(int ms);

    // The code length: the panel's, 4 until it reports one.
    static int codeLength();

    QString code() const { return m_code; }
    // The mask character; null while the digits show.
    QChar maskChar() const { return m_mask; }
    Ui::CodePadClass* form() const { return m_ui.get(); }

public slots:
    void clear(const QString& show = QString());
    // Clears the pad, then reports the cancel.
    void cancel();
    // A null character shows the digits.
    void passwordChar(QChar c = QLatin1Char('*'));
    void btnClicked(QAbstractButton* button);
    void restoreBackButton();
    // Enables or disables the digit and clear keys; BACK stays usable.
    void setCodepadButton(bool on);

signals:
    void complete(QString& code, int len);
    void cancelled();
    void buttonPressed();
    void curCodeLength(int length);

private:
    void setDisplayFont(int px);
    int unmaskedFontPx(int length) const;

    std::unique_ptr<Ui::CodePadClass> m_ui;
    QString m_code;
    QMap<QAbstractButton*, QChar> m_digits;
    QButtonGroup* m_group;
    QChar m_mask = QLatin1Char('*');
    QTimer* m_backKeyTimer;
    bool m_backWasVisible = false;
};
