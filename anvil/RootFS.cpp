/*
 * Runs ubiformat on the mapped /dev/mtd1 with the firmware's root image and follows its output
 * through three phases, each with its own line pattern. start() resets the phase to scanning.
 */
#include "anvil/RootFS.h"

#include "platform/RootPath.h"

void RootFS::start()
{
    m_phase = 0;
    setPattern();
    run("Starting ubiformat", QStringLiteral("ubiformat"),
        {RootPath::map(QStringLiteral("/dev/mtd1")), QStringLiteral("-y"), QStringLiteral("-f"),
         m_dir + QStringLiteral("/gannetrootfs.ubi")});
}

void RootFS::setPattern()
{
    static const char* const patterns[] = {
        "^libscan: scanning eraseblock \\d+ -- (\\d+) % complete",
        "^ubiformat: flashing eraseblock \\d+ -- (\\d+) % complete",
        "^ubiformat: formatting eraseblock \\d+ -- (\\d+) % complete",
    };
    m_re.setPattern(QString::fromLatin1(patterns[m_phase]));
}

void RootFS::handleLine(const QByteArray& line)
{
    // Output is cut at its first NUL before matching, so stray bytes after it cannot reach the
    // pattern.
    const int nul = line.indexOf('\0');
    const QString text = QString::fromLatin1(nul < 0 ? line : line.left(nul));
    const QRegularExpressionMatch match = m_re.match(text);
    if (!match.hasMatch())
        return;
    const int percent = match.captured(1).toInt();
    emit status(percent);
    // At 100 % of scanning or flashing, the runner moves to the next phase's pattern and emits
    // next(). Formatting at 100 % stays in phase 2, so a run emits at most two next() signals.
    if (percent == 100 && m_phase < 2) {
        ++m_phase;
        emit next();
        setPattern();
    }
}
