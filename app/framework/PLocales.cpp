#include "app/framework/PLocales.h"

#include "app/framework/AppLog.h"
#include "app/framework/Settings.h"
#include "platform/LogExcerpt.h"
#include "platform/RootPath.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace {
PLocales* s_instance = nullptr;
}

PLocales::PLocales(QObject* parent)
    : QObject(parent)
    , m_translator(new QTranslator(this))
{
    s_instance = this;
    Settings* settings = Settings::instance();
    const QString language = settings ? settings->language() : QStringLiteral("en");
    QLocale::setDefault(QLocale(QStringLiteral("en")));
    setCurrentLocale(language);
    // Installed once loaded: loading an installed translator posts a
    // LanguageChange that every window, built after this with its texts
    // already translated, would take at the first turn of the event loop,
    // each of its widgets retranslated and the whole window painted again.
    QCoreApplication::installTranslator(m_translator);

    if (settings)
        connect(settings, &Settings::languageChanged, this, &PLocales::setCurrentLocale);
    m_initialised = true;
}

PLocales::~PLocales()
{
    if (s_instance == this)
        s_instance = nullptr;
}

PLocales* PLocales::instance()
{
    return s_instance;
}

QString PLocales::currentLocaleName()
{
    return QLocale().name();
}

void PLocales::setCurrentLocale(const QString& code)
{
    // The default locale's name is the long form, so a short code such as
    // "de" is always processed.
    if (currentLocaleName() == code)
        return;
    // The code comes from the settings file.
    qCDebug(lcApp, "Switching language from %s to %s", qPrintable(currentLocaleName()),
            LogExcerpt::of(code).constData());

    const QLocale locale(code);
    if (locale.language() == QLocale::C) {
        qCWarning(lcApp, "Language %s is invalid", LogExcerpt::of(code).constData());
        return;
    }
    QLocale::setDefault(locale);

    const QString name = locale.name();
    if (m_translator->load(QStringLiteral("panel_") + name, RootPath::map(QLatin1String(TranslationDir))))
        qCDebug(lcApp, "Loaded translations for %s", qPrintable(name));
    else
        qCWarning(lcApp, "Failed to load translations for %s", qPrintable(name));

    // During construction the language comes from the setting itself.
    if (m_initialised) {
        Settings* settings = Settings::instance();
        if (settings) {
            settings->setLanguage(code);
            settings->sync();
        }
    }
}
