#pragma once

#include <QObject>

#include <memory>

class MainPage;
class PLocales;
class QIODevice;
class QSettings;
class Settings;

namespace kivo {
class Application;
class PacketDevice;
class UDPSocket;
}

namespace secpanel {
class KivoPanel;
}

// The running keypad program: the objects start-up builds, each owned here,
// destroyed in the reverse order of building when the program object goes.
// main keeps it on its stack after the QApplication, so everything is gone
// (threads stopped and waited for) before the application object.
//
// The parts are members in the order they are built, and C++ destroys
// members in reverse declaration order: a part built on another is declared
// after it. A new part (settings, language switcher, main page, device
// workers) becomes a std::unique_ptr member after the parts it uses, built at
// the matching place in build(); a part that runs threads stops and waits for
// them in its own destructor.
class KeypadProgram
{
public:
    // On the link the link-choice file names: UDP to a panel simulator when
    // "useUDPSimu" is true; otherwise the serial line, and the file is
    // rewritten with its defaults so the installer always finds them (not
    // a settings object without a file: see UDPSocket::linkChoiceFile()).
    static std::unique_ptr<KeypadProgram> fromLinkChoice(QSettings& udpIni);
    // The organisation and application names and the version, which also
    // name the settings files.
    static void nameApplication();

    // On a given link: a byte device (the serial line, or a test's fake), the
    // UDP link, or a packet device standing in for the transport (a test's
    // fake).
    explicit KeypadProgram(std::unique_ptr<QIODevice> link);
    explicit KeypadProgram(std::unique_ptr<kivo::UDPSocket> link);
    explicit KeypadProgram(std::unique_ptr<kivo::PacketDevice> link);
    ~KeypadProgram();

    KeypadProgram(const KeypadProgram&) = delete;
    KeypadProgram& operator=(const KeypadProgram&) = delete;

    QObject* link() const { return m_link.get(); }
    kivo::Application* application() const { return m_application.get(); }
    secpanel::KivoPanel* panel() const { return m_panel.get(); }
    Settings* settings() const { return m_settings.get(); }
    PLocales* locales() const { return m_locales.get(); }
    // The main window; start-up shows it full screen.
    MainPage* mainPage() const { return m_mainPage.get(); }

private:
    template <typename Link>
    void build(std::unique_ptr<Link> link);

    std::unique_ptr<QObject> m_link;
    std::unique_ptr<kivo::Application> m_application;
    std::unique_ptr<secpanel::KivoPanel> m_panel;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<PLocales> m_locales;
    std::unique_ptr<MainPage> m_mainPage;
};
