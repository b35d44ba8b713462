#pragma once

#include <QStringList>
#include <QTranslator>

// A language in which every text of the given translation contexts ends in
// "!", so a test sees which texts were translated again.
class ShoutingTranslator : public QTranslator
{
public:
    explicit ShoutingTranslator(const QStringList& contexts)
        : m_contexts(contexts)
    {
    }

    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (m_contexts.contains(QString::fromLatin1(context)))
            return QString::fromUtf8(source) + "!";
        return QString();
    }
    bool isEmpty() const override { return false; }

private:
    QStringList m_contexts;
};
