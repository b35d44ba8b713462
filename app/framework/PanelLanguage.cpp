#include "app/framework/PanelLanguage.h"

namespace {

// Turkish is "tr": Qt reads "tk" as Turkmen.
const char* const kCodes[PanelLanguage::Count] = {
    "--", "en", "it", "es", "fr", "pt", "de", "pl", "cs", "fi",
    "nl", "sv", "no", "da", "he", "el", "tr", "cn", "hr", "hu",
    "ro", "ru", "bg", "lv", "lt", "uk", "sk", "sr", "et", "sl",
};

} // namespace

QString PanelLanguage::code(int id)
{
    return isValid(id) ? QLatin1String(kCodes[id]) : QString();
}
