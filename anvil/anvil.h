#pragma once

#include <QCoreApplication>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <memory>

class Buttons;
class PassthroughPort;
class QFile;
class QLabel;
class QProgressBar;
class TestProto;

namespace Ui {
class anvilClass;
}

// The factory tool's one full-screen widget. It owns every part of the
// program: the test-station endpoint, the home key and tamper reader, the
// pass-through port and the buzzer file. Each test action is a slot here,
// connected to the TestProto signal of the same purpose; the results go
// back through TestProto's public slots.
class anvil : public QWidget
{
    Q_OBJECT

public:
    // arguments: "-b <rate>" sets the rate of the line, "-n" turns frame
    // validation off.
    explicit anvil(const QStringList& arguments = QCoreApplication::arguments());
    ~anvil() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void buzzer(bool on);
    void setLeds(bool on);
    void testExit();
    void setLCDTestPattern(QString fileName);
    void buttonRequest();

private:
    void openPassthroughPort(const QStringList& arguments);

    std::unique_ptr<Ui::anvilClass> ui;
    QVector<QProgressBar*> m_progressBars;
    QFile* m_buzzerFile = nullptr;
    TestProto* m_testProto = nullptr;
    QLabel* m_patternLabel = nullptr;
    bool m_tsTest = false;
    PassthroughPort* m_petrelPort = nullptr;
    Buttons* m_buttons = nullptr;
};
