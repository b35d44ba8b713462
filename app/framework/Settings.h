#pragma once

#include <QFile>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class BuzzerWorker;
class QSettings;

namespace secpanel {
class Panel;
}

// The keypad's one settings object, reached through Settings::instance().
//
// Preferences live in two native-format settings stores named after the
// organisation and the application (user store) and the application + "_INS"
// (installer store); every write syncs its store and the file system at
// once. A store that cannot be written (the value then holds until restart)
// or was malformed when read is logged once; a temporary that a cut write
// of the settings library provably left beside a store is removed at start
// (a file of anyone else's stays), and a store
// too large to be one of ours is renamed aside. Getters read the store on
// each call and take a number only within the range its page offers and a
// switch only as "true" or "false", as written (else the default, the bad
// value logged once). Labels of partitions, zones, outputs and users are
// cached in memory only; edits made on the keypad are written to the panel.
// The object also follows a few panel options and drives the backlight, the
// nightlight LED and the SD-card power through sysfs (through RootPath).
class Settings : public QObject
{
    Q_OBJECT

public:
    // Label types of label() and setLabel().
    enum LabelType {
        ZoneLabel = 0,
        PartitionLabel = 1,
        OutputLabel = 2,
        FireZoneLabel = 3,
        AlarmWhenArmedLabel = 4,
        FailedToArmLabel = 5,
        UserLabel = 6,
    };

    static constexpr int MaxZones = 128;
    static constexpr int MaxPartitions = 8;
    static constexpr int OutputsPerPartition = 4;
    static constexpr int MaxUsers = 1000;
    static constexpr int MaxPhoneNumbers = 9;
    // The keypad's local home buttons, and the functions one may run.
    static constexpr int LocalNavSlots = 1;
    static const QVector<int> LocalNavChoices;
    // Backlight limit while the keypad runs on battery.
    static constexpr int BatteryBrightness = 30;

    // Every setting the stores keep. The accessors name a key only through
    // this table, and anything else in a store is junk (a file that is no
    // store at all parses into keys of its own), not written back.
    enum class Key {
        Nightlight,
        AltHomePage,
        Language,
        Blanking,
        PhotoBlanking,
        PhotoTransition,
        BuzzerVol,
        BuzzerFreq,
        ChimeEnabled,
        SSMode,
        Brightness,
        BgImagePath,
        DarkText,
        ExtraPower,
        EmergencyOptions,
        LocalNavButtons,
        NavButtons,
    };
    struct KeyInfo
    {
        Key key;
        const char* name;
        bool installer;   // else the user store
        bool list;        // entries "<name>/size" and "<name>/<n>/button"
    };
    // One row per key, in the order of Key.
    static constexpr KeyInfo Keys[] = {
        {Key::Nightlight, "nightlight", false, false},
        {Key::AltHomePage, "altHomePage", false, false},
        {Key::Language, "language", false, false},
        {Key::Blanking, "blanking", false, false},
        {Key::PhotoBlanking, "photoBlanking", false, false},
        {Key::PhotoTransition, "photoTransition", false, false},
        {Key::BuzzerVol, "buzzerVol", false, false},
        {Key::BuzzerFreq, "buzzerFreq", false, false},
        {Key::ChimeEnabled, "chimeEnabled", false, false},
        {Key::SSMode, "SSMode", false, false},
        {Key::Brightness, "brightness", false, false},
        {Key::BgImagePath, "bgImagePath", true, false},
        {Key::DarkText, "darkText", true, false},
        {Key::ExtraPower, "extraPower", true, false},
        {Key::EmergencyOptions, "emergencyOptions", true, false},
        {Key::LocalNavButtons, "localNavButtons", true, true},
        {Key::NavButtons, "navButtons", true, true},
    };

    static constexpr const char* BacklightFile = "/sys/class/backlight/mxs-bl/brightness";
    static constexpr const char* NightlightFile = "/sys/class/leds/nightlight/brightness";
    static constexpr const char* SdPowerFile = "/sys/class/gpio/sd_power/value";

    explicit Settings(secpanel::Panel* panel, QObject* parent = nullptr);
    ~Settings() override;

    // The settings object of the process (the last one built), or null.
    static Settings* instance();

    // Writes a setting that is no list to its store.
    void writeSetting(Key key, const QVariant& value);

    // Installer store.
    QString bgImagePath() const;
    void setBgImagePath(const QString& path);
    bool darkText() const;
    bool extraPower() const;
    int emergencyOptions() const;
    // One function per local slot, each of LocalNavChoices (the default,
    // "Photos", for a slot not yet chosen or holding another number).
    QVector<int> localNavButtons() const;
    void setLocalNavButtons(const QVector<int>& buttons);
    QVector<int> navButtons() const;
    void setNavButtons(const QVector<int>& buttons);

    // User store.
    int nightlight() const;
    bool altHomePage() const;
    QString language() const;
    int blanking() const;
    int photoBlanking() const;
    int photoTransition() const;
    int brightness() const;
    int buzzerVol() const;
    int buzzerFreq() const;
    // Gives worker the buzzer settings now and on every change.
    void driveBuzzer(BuzzerWorker* worker);
    bool chimeEnabled() const;
    int ssMode() const;

    // Backlight: 100 with extra power, else 60; the display page offers
    // levels from a tenth of that.
    int maxBrightness() const;
    int minBrightness() const;
    // Writes level to the backlight, clamped to 0..maxBrightness() (0..30
    // without AC), without storing it.
    void applyBrightness(int level);
    void setNightlight(int level);
    void setSdPower(bool on);

    int codeLength() const { return m_codeLength; }
    bool acPresent() const { return m_acOk; }
    bool is24HourClock() const { return m_24HourClock; }
    // Panel options 24, 28, 15, 25 and 26, asked of the panel on each call.
    bool rfJam() const;
    bool displayCode() const;
    bool displayAlarm() const;
    bool displayLocalTemp() const;
    int displayInOutdoorTemp() const;

    // Labels. Out-of-range numbers read as an empty string.
    const QString& label(int type, int index) const;
    QString zoneLabel(int zone) const;
    QString partitionLabel(int partition) const;
    QString outputLabel(int partition, int output) const;
    QString fireZoneLabel() const;
    QString failedToArmLabel() const;
    QString alarmWhenArmedLabel() const;
    QString userLabel(int user) const;
    QString phoneNumber(int index) const;

    // A label setter ignores numbers out of range (logged) and a text equal
    // to the cached one; otherwise it writes the text to the panel unless it
    // came from there, caches it (a keypad edit as the panel lays it out and
    // will read it back) and announces it. A write the panel model
    // does not take (logged) leaves the cached text as it was.
    void setLabel(int type, int index, const QString& text, bool fromPanel);
    void setZoneLabel(int zone, const QString& text, bool fromPanel);
    void setPartitionLabel(int partition, const QString& text, bool fromPanel);
    void setOutputLabel(int partition, int output, const QString& text, bool fromPanel);
    void setFireZoneLabel(const QString& text, bool fromPanel);
    void setFailedToArmLabel(const QString& text, bool fromPanel);
    void setAlarmWhenArmedLabel(const QString& text, bool fromPanel);
    void setUserLabel(int user, const QString& text, bool fromPanel);
    void setPhoneNumber(int index, const QString& text);

    // Read directly by the pages.
    int m_codeLength;
    bool m_acOk;
    secpanel::Panel* const m_panel;
    bool m_24HourClock = false;   // 12-hour clock until the panel says otherwise
    int keypadAssignedPartition;

public slots:
    void setCodeLength(int length);
    void sync();
    void setChimeEnabled(bool on);
    void setBuzzerVol(int volume);
    void setBuzzerFreq(int hz);
    void acTrblStatusChanged(bool acOk);
    void setBrightness(int level);
    void setSSMode(int mode);
    void setDarkText(bool on);
    void setExtraPower(bool on);
    void setEmergencyOptions(int options);
    void setAltHomePage(bool on);
    void setLanguage(const QString& language);
    void setBlanking(int ms);
    void setPhotoBlanking(int ms);
    void setPhotoTransition(int ms);

signals:
    void partitionLabelChanged(int partition, QString text);
    void zoneLabelChanged(int zone, QString text);
    void userLabelChanged(int user, QString text);
    void outputLabelChanged(int partition, int output, QString text);
    void phoneNumberChanged(int index, QString text);
    void labelsComplete();
    void darkTextChanged(bool on);
    void extraPowerChanged(bool on);
    void chimeChanged(bool on);
    void buzzerVolChanged(int volume);
    void buzzerFreqChanged(int hz);
    void emergencyOptionsChanged(int options);
    void languageChanged(QString language);
    void brightnessChanged(int level);
    void acChanged(bool acOk);
    void clockModeChanged(bool twentyFourHour);
    void rfJamChanged(bool on);
    void displayLocalTempChanged(bool on);
    void displayInOutdoorTempChanged(int which);
    void displayCodeChanged(bool on);
    void displayAlarmChanged(bool on);
    void ackTroublesChanged(bool on);
    void keypadAssignedPartChanged(int partition);
    // The idle interval, sent on every setBlanking() for the screen saver.
    void blankingIntervalChanged(int ms);

private slots:
    void optionChanged(int option, const QVariant& value);
    void labelChangedFromPanel(int type, int index, QString& text);

private:
    static QSettings* openStore(const QString& file, QObject* parent);
    static QString name(Key key);
    // The store that keeps key: the pointer, which writable() may replace,
    // and the store itself (reading an array moves its position).
    QSettings*& store(Key key);
    QSettings& store(Key key) const;
    QVariant stored(Key key, const QVariant& fallback = QVariant()) const;
    // The number under key when it is one from min to max; otherwise
    // fallback, the value logged once.
    int number(Key key, int fallback, int min, int max) const;
    // The switch under key when it holds what a write of it stores;
    // otherwise fallback, the bad value logged once.
    bool flag(Key key, bool fallback) const;
    // Logs once per file and key a stored value that is not one wanted.
    void reportBadValue(const QSettings& store, const QString& key, const QVariant& value, const QString& wanted,
                        const QString& used) const;
    // True when key holds value (absent: when value is the fallback), so
    // that writing it would change nothing.
    bool holds(Key key, int value, int fallback) const;
    // Syncs the store and the file system, then checks the store's status.
    void flush(QSettings& store);
    // Logs, once per store, a store that is malformed or cannot be written.
    void checkStatus(const QSettings& store);
    // The store a write goes to: the same one, its junk removed, or, when
    // its file may no longer be written, one in memory with its values.
    QSettings& writable(QSettings*& store);
    QVector<int> readArray(Key key) const;
    void writeArray(Key key, const QVector<int>& values);
    // Caches text at slot unless equal; true when it changed.
    static bool cache(QString& slot, const QString& text);
    // A keypad edit as the panel holds it once written (maxBytes: the
    // panel's field); a text from the panel as it came.
    static QString heldLabel(const QString& text, int maxBytes, bool fromPanel);
    // True when the label may be kept: it came from the panel, or the
    // panel model queued the write.
    bool writeToPanel(int id, int index, const QString& text, int maxBytes, bool fromPanel);
    void writeHardware(QFile& file, int value);

    QSettings* m_user;
    QSettings* m_installer;
    QSet<const QSettings*> m_reported;
    // Keys of each store the keypad does not know, removed at its next write.
    QHash<const QSettings*, QStringList> m_junk;
    // Values already logged as out of range, by file and key.
    mutable QSet<QString> m_badValues;
    QFile m_backlight;
    QFile m_nightlight;
    QVector<QString> m_zoneLabels;
    QVector<QString> m_partitionLabels;
    QVector<QString> m_outputLabels;
    QVector<QString> m_userLabels;
    QVector<QString> m_phoneNumbers;
    QString m_fireZoneLabel;
    QString m_failedToArmLabel;
    QString m_alarmWhenArmedLabel;
};
