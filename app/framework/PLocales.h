#pragma once

#include <QObject>
#include <QString>

class QTranslator;

// The language switcher: owns the program's one installed translator and
// keeps the default locale and the loaded translations in step with the
// "language" setting. Whoever wants another language writes the setting;
// the switcher follows Settings::languageChanged. Loading the translator
// makes Qt send LanguageChange to every top-level widget.
class PLocales : public QObject
{
    Q_OBJECT

public:
    // Translations are "panel_<locale name>.qm" in this folder (through
    // RootPath), found by QTranslator's usual search (panel_de_DE.qm, then
    // panel_de.qm, ...).
    static constexpr const char* TranslationDir = "/usr/lib/panel/tr";

    explicit PLocales(QObject* parent = nullptr);
    ~PLocales() override;

    // The switcher of the process (the last one built), or null.
    static PLocales* instance();
    // The name of the default locale ("en_US", "de_DE").
    static QString currentLocaleName();

public slots:
    // code is a language code such as "en" or "de". A code Qt does not know
    // changes nothing; a missing translation file leaves the texts in their
    // source language.
    void setCurrentLocale(const QString& code);

private:
    QTranslator* m_translator;
    bool m_initialised = false;
};
