#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QTextCodec>

// Text codec between the 8-bit character set of the panel's keypad display
// and Unicode. Bytes 0-15 are the eight custom glyphs of the selected
// language (8-15 repeat 0-7); every other byte comes from the display's fixed
// character ROM, which is the same for all languages.
//
// Qt keeps every constructed codec in its codec list until it is deleted, so
// create it with new unless its lifetime is short and local.
class MerlCodec : public QTextCodec
{
public:
    explicit MerlCodec(const QString& language);

    // Selects the custom glyphs of a language ("en", "de", ...); an unknown
    // code gives eight blank glyphs and the plain name "Merlxx".
    void setLanguage(const QString& language);

    // Every character this codec can encode, in ascending code-point order.
    QList<QChar> encodableChars() const;

    QByteArray name() const override;
    QList<QByteArray> aliases() const override;
    int mibEnum() const override;

protected:
    QString convertToUnicode(const char* in, int length, ConverterState* state) const override;
    QByteArray convertFromUnicode(const QChar* in, int length, ConverterState* state) const override;

private:
    struct LangData
    {
        QString glyphs;   // the eight custom glyphs, glyph 0 first
    };

    static void setUpMap();

    static QMap<QString, LangData> s_map;

    QString m_glyphs;
    int m_mib = 2000;
    QString m_name;
    QMap<QChar, quint8> m_reverse;
    QString m_language;
};
