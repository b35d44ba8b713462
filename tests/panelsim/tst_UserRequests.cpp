// User programming against the simulator: the keypad's stack reads and
// writes users' codes, attributes, partitions, labels and proximity tags,
// and the simulator keeps them.

#include "kivo/ConfigurationSet.h"
#include "kivo/ConnectionSet.h"
#include "kivo/NotificationSet.h"
#include "tests/support/ConfigurationRecorder.h"
#include "tests/support/FakePacketDevice.h"
#include "tests/support/Hex.h"
#include "tests/support/KeypadOverUdp.h"
#include "tests/support/TestRegistry.h"
#include "tools/panelsim/NoticeEncoder.h"
#include "tools/panelsim/PanelConfig.h"
#include "tools/panelsim/PanelTransport.h"
#include "tools/panelsim/UserRequests.h"
#include "tools/panelsim/WireFormat.h"
#include "tests/support/Slowness.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using panelsim::PanelModel;

namespace {

// Slot signatures on ConfigurationRecorder for the ConfigurationSet calls below; each call names
// the slot its reply goes to, and one recorder indexes the replies of all its calls in order.
const char* const kReadCodes = SLOT(onCodes(int,QStringList));
const char* const kSets = SLOT(onSets(int,QVector<QSet<int> >));
const char* const kTags = SLOT(onTags(int,int,QVector<QSet<int> >));
const char* const kResult = SLOT(onResult(int));

// User 1 (master) with a tag and attributes, user 2 with a code only;
// users 3 and up have nothing.
PanelModel usersPanel()
{
    // Starts from the built-in model, whose first user reads back with code 1234. prox is set to
    // 8, and that user gets attributes 1 and 7 and a tag.
    PanelModel model = panelsim::PanelConfig::builtIn();
    model.prox = 8;
    model.users[0].attributes = {1, 7};
    model.users[0].prox = true;
    // User 2 is appended with a code, a label and partition 2 only, so its attribute read comes
    // back empty.
    PanelModel::User second;
    second.number = 2;
    second.label = QStringLiteral("Garage");
    second.code = QStringLiteral("4321");
    second.partitions = {2};
    model.users.append(second);
    return model;
}

// Connected, and in access-code programming on partition 1: the panel takes
// user programming only there.
bool connectKeypad(KeypadOverUdp& link)
{
    // Waits until the transport has no queued packets as well as a connection, so the handshake is
    // finished before the mode is entered; short-circuit evaluation skips enterMode when
    // connecting fails.
    const bool connected = link.app->connectionSet->connectSession() && QTest::qWaitFor([&link] {
        return link.connected() && link.simulator.transport()->queuedPackets() == 0;
    }, testWait(5000));
    ConfigurationRecorder entry;
    // Enters the mode on partition 1 with code 1234; the recorder must then hold exactly one
    // result, and that result must be 0.
    return connected && link.app->configurationSet->enterMode(1, 1, QStringLiteral("1234"), 1, &entry, kResult)
           && entry.waitFor(1) && entry.results() == QList<int>{0};
}

} // namespace

class TestUserRequests : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsAnswerFromTheUsers();
    void codeWritesAreKept_data();
    void codeWritesAreKept();
    void setsAndLabelsAreKept();
    void tagEnrolmentWaitsForAPresentation();
    void panelFileKeysAndOption28();
    void unpackCode_data();
    void unpackCode();
    void writesPastTheLastUserAreRefused_data();
    void writesPastTheLastUserAreRefused();
};

void TestUserRequests::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("kivo.debug=false\npanelsim.debug=false"));
}

void TestUserRequests::readsAnswerFromTheUsers()
{
    KeypadOverUdp link(usersPanel());
    QVERIFY(link.ok);
    QVERIFY(connectKeypad(link));
    kivo::ConfigurationSet* config = link.app->configurationSet;
    ConfigurationRecorder r;
    // Four requests go to one recorder: results and values are indexed 0 to 3 in this order, and
    // waitFor(4) waits for all of them.
    QVERIFY(config->readAccessCodes(1, 3, &r, kReadCodes));
    QVERIFY(config->readUserAttributes(1, 3, &r, kSets));
    QVERIFY(config->readProxTags(1, 3, &r, kTags));
    QVERIFY(config->readUserPartitions(2, 1, &r, kSets));
    QVERIFY(r.waitFor(4));
    QCOMPARE(r.results(), (QList<int>{0, 0, 0, 0}));
    // User 3 has no code and reads as aaaa, the marker that unpackCode also passes through for a
    // deleted code.
    QCOMPARE(r.value<QStringList>(0), (QStringList{"1234", "4321", "aaaa"}));
    QCOMPARE(r.value<QVector<QSet<int> >>(1), (QVector<QSet<int> >{{1, 7}, {}, {}}));
    // The second argument of value picks one value of a reply with several; value(2, 0) and
    // value(2, 1) are the first and second values of the tag reply.
    QCOMPARE(r.value<int>(2, 0), 1);
    QCOMPARE(r.value<QVector<QSet<int> >>(2, 1), (QVector<QSet<int> >{{0, 1}, {0}, {}}));
    QCOMPARE(r.value<QVector<QSet<int> >>(3), (QVector<QSet<int> >{{2}}));
    // Every user the keypad lists (1-31 and 40), none beyond.
    QVERIFY(config->readProxTags(1, 45, &r, kTags));
    QVERIFY(r.waitFor(5));
    QCOMPARE(r.value<QVector<QSet<int> >>(4, 1).size(), 40);   // the master is user 40
    // Codes never show on a traffic line.
    QVERIFY(link.traffic.filter(QStringLiteral("1234")).isEmpty());
    QVERIFY(link.traffic.filter(QStringLiteral("4321")).isEmpty());
}

void TestUserRequests::codeWritesAreKept_data()
{
    QTest::addColumn<int>("user");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("kept");   // the user's code afterwards
    QTest::addColumn<bool>("tag");

    // User 5 does not exist in usersPanel; the write creates it.
    QTest::newRow("a new user gets a code") << 5 << "2468" << 0 << "2468" << false;
    QTest::newRow("user 2 changes its code") << 2 << "8642" << 0 << "8642" << false;
    // User 1 starts with a tag; writing aaaa clears both its code and its tag, so kept is empty
    // and tag is false.
    QTest::newRow("aaaa deletes code and tag") << 1 << "aaaa" << 0 << "" << false;
    // 1234 already belongs to user 1, so the write is refused with result 2 and user 2 keeps 4321.
    QTest::newRow("another user's code is refused") << 2 << "1234" << 2 << "4321" << false;
    QTest::newRow("not digits is refused") << 2 << "12b4" << 2 << "4321" << false;
}

void TestUserRequests::codeWritesAreKept()
{
    QFETCH(int, user);
    QFETCH(QString, code);
    QFETCH(int, result);
    QFETCH(QString, kept);
    QFETCH(bool, tag);

    KeypadOverUdp link(usersPanel());
    QVERIFY(link.ok);
    QVERIFY(connectKeypad(link));
    ConfigurationRecorder r;
    QVERIFY(link.app->configurationSet->writeAccessCodes(user, {code}, &r, kResult));
    QVERIFY(r.waitFor(1));
    QCOMPARE(r.results(), QList<int>{result});
    // user() must find the user afterwards, including user 5, which the write created.
    const PanelModel::User* written = link.simulator.model().user(user);
    QVERIFY(written);
    QCOMPARE(written->code, kept);
    QCOMPARE(written->prox, tag);
    // A kept code must now identify this user through checkCode, so the write also reaches the
    // lookup by code.
    if (!kept.isEmpty())
        QCOMPARE(link.simulator.model().checkCode(0, panelsim::WireFormat::packCode(kept)).user, user);
    // The traffic line says a code was given, never which.
    QVERIFY(!link.traffic.filter(QStringLiteral("0746")).filter(QStringLiteral("code=given")).isEmpty());
    // This holds for refused rows too: the rejected code must not show in the traffic.
    QVERIFY(link.traffic.filter(code).isEmpty());
}

void TestUserRequests::setsAndLabelsAreKept()
{
    KeypadOverUdp link(usersPanel());
    QVERIFY(link.ok);
    QVERIFY(connectKeypad(link));
    kivo::ConfigurationSet* config = link.app->configurationSet;
    ConfigurationRecorder r;
    // Three writes go to user 2; partition 5 lies past the model's partitions and is dropped,
    // while 1 and 2 are kept.
    QVERIFY(config->writeUserAttributes(2, {{1, 7}}, &r, kResult));
    QVERIFY(config->writeUserPartitions(2, {{1, 2, 5}}, &r, kResult));
    QVERIFY(config->writeUserLabel(2, {QStringLiteral("Back Door")}, &r, kResult));
    QVERIFY(r.waitFor(3));
    QCOMPARE(r.results(), (QList<int>{0, 0, 0}));
    const PanelModel::User* user = link.simulator.model().user(2);
    QCOMPARE(user->attributes, (QList<int>{1, 7}));
    QCOMPARE(user->partitions, (QList<int>{1, 2}));   // partition 5 does not exist
    QCOMPARE(user->label, QStringLiteral("Back Door"));

    QVERIFY(config->readUserAttributes(2, 1, &r, kSets));
    QVERIFY(config->readUserPartitions(2, 1, &r, kSets));
    // waitFor counts every reply this recorder has received, so after three writes and two reads
    // it waits for 5, and the reads sit at indexes 3 and 4.
    QVERIFY(r.waitFor(5));
    QCOMPARE(r.value<QVector<QSet<int> >>(3), (QVector<QSet<int> >{{1, 7}}));
    QCOMPARE(r.value<QVector<QSet<int> >>(4), (QVector<QSet<int> >{{1, 2}}));
}

void TestUserRequests::tagEnrolmentWaitsForAPresentation()
{
    KeypadOverUdp link(usersPanel());
    QVERIFY(link.ok);
    QVERIFY(connectKeypad(link));
    kivo::ConfigurationSet* config = link.app->configurationSet;
    QSignalSpy activities(link.app->notificationSet, &kivo::NotificationSet::activity);
    ConfigurationRecorder r;

    // Nothing to present to without an enrolment.
    QVERIFY(!link.simulator.presentTag(0));
    // A follow-up without a presentation assigns nothing.
    QVERIFY(config->writeProxTag(1, 2, -1, &r, kResult));
    // writeProxTag with user 2 and -1 starts an enrolment and succeeds; the follow-up with -1, -1
    // then finds no presentation and gets result 1.
    QVERIFY(r.waitFor(1));
    QVERIFY(config->writeProxTag(1, -1, -1, &r, kResult));
    QVERIFY(r.waitFor(2));
    QCOMPARE(r.results(), (QList<int>{0, 1}));
    QVERIFY(!link.simulator.model().user(2)->prox);

    // Enrol, present (accepted), follow up: the tag is user 2's.
    QVERIFY(config->writeProxTag(1, 2, -1, &r, kResult));
    QVERIFY(r.waitFor(3));
    // presentTag(0) is accepted, and the keypad sees it as an activity notice whose value is 3 <<
    // 16; only the follow-up assigns the tag.
    QVERIFY(link.simulator.presentTag(0));
    QTRY_COMPARE(activities.size(), 1);
    QCOMPARE(activities.at(0).at(0).toInt(), 3 << 16);
    QVERIFY(config->writeProxTag(1, -1, -1, &r, kResult));
    QVERIFY(r.waitFor(4));
    QCOMPARE(r.results().last(), 0);
    QVERIFY(link.simulator.model().user(2)->prox);

    QVERIFY(config->readProxTags(2, 1, &r, kTags));
    QVERIFY(r.waitFor(5));
    // User 2's tag now reads the same as user 1's did in readsAnswerFromTheUsers.
    QCOMPARE(r.value<QVector<QSet<int> >>(4, 1), (QVector<QSet<int> >{{0, 1}}));

    // A refused presentation is passed on and assigns nothing.
    QVERIFY(config->writeProxTag(1, 3, -1, &r, kResult));
    QVERIFY(r.waitFor(6));
    // presentTag(1) is refused: the notice carries 1 in its low bits, and the follow-up gets
    // result 1.
    QVERIFY(link.simulator.presentTag(1));
    QTRY_COMPARE(activities.size(), 2);
    QCOMPARE(activities.at(1).at(0).toInt(), (3 << 16) | 1);
    QVERIFY(config->writeProxTag(1, -1, -1, &r, kResult));
    QVERIFY(r.waitFor(7));
    QCOMPARE(r.results().last(), 1);

    // Delete.
    QVERIFY(config->writeProxTag(1, 2, 0, &r, kResult));
    QVERIFY(r.waitFor(8));
    QCOMPARE(r.results().last(), 0);
    QVERIFY(!link.simulator.model().user(2)->prox);
}

void TestUserRequests::panelFileKeysAndOption28()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("panel.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // attributes takes a comma list with spaces; user 1 sets only a code, so its tag stays off.
    file.write("[panel]\ndisplayCode=true\n[user1]\ncode=1234\n[user3]\ncode=5555\nattributes=1, 7\nprox=true\n");
    file.close();
    PanelModel model;
    QStringList warnings;
    QVERIFY(panelsim::PanelConfig::load(path, &model, &warnings));
    QCOMPARE(warnings, QStringList());
    QVERIFY(model.displayCode);
    QCOMPARE(model.user(3)->attributes, (QList<int>{1, 7}));
    QVERIFY(model.user(3)->prox);
    QVERIFY(!model.user(1)->prox);

    // Option 28 goes out beside option 84, as the panel file says.
    const QByteArray on = panelsim::NoticeEncoder::configBroadcast(model, panelsim::NoticeEncoder::OptionsSection, 28, 28);
    // Only displayCode changes between the two encodings, so any difference lies in the option's
    // byte.
    model.displayCode = false;
    const QByteArray off = panelsim::NoticeEncoder::configBroadcast(model, panelsim::NoticeEncoder::OptionsSection, 28, 28);
    QVERIFY(!on.isEmpty());
    QCOMPARE(on.size(), off.size());
    // The option's value is the last byte: 1 while displayCode is true, 0 after it is cleared.
    QCOMPARE(on.right(1), QByteArray(1, '\1'));
    QCOMPARE(off.right(1), QByteArray(1, '\0'));
}

void TestUserRequests::unpackCode_data()
{
    QTest::addColumn<QByteArray>("packed");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("code");

    QTest::newRow("4 digits") << QByteArray::fromHex("1234") << 4 << "1234";
    // Five digits need a third byte, and here the fifth digit sits alone in its low half, so 12345
    // packs as 12 34 05; the length tells unpackCode to read five digits.
    QTest::newRow("5 digits: the last alone") << QByteArray::fromHex("123405") << 5 << "12345";
    // The deleted marker passes through unchanged in both directions as aaaa.
    QTest::newRow("deleted") << QByteArray::fromHex("aaaa") << 4 << "aaaa";
}

void TestUserRequests::unpackCode()
{
    QFETCH(QByteArray, packed);
    QFETCH(int, length);
    QFETCH(QString, code);
    QCOMPARE(panelsim::UserRequests::unpackCode(packed, length), code);
    // packCode must invert unpackCode for every row.
    QCOMPARE(panelsim::WireFormat::packCode(code), packed);
}

void TestUserRequests::writesPastTheLastUserAreRefused_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answer");

    // From user 2, a count of 7FFFFFFF entries of 0 bytes.
    QTest::newRow("codes") << hex("0746 05 0102 047FFFFFFF 00") << hex("0502 05 02");
    // 0x7FFFFFFF is the largest signed 32-bit count; codes are refused with 02, attributes and
    // partitions with 01, and no user is added.
    QTest::newRow("attributes") << hex("0747 05 0102 047FFFFFFF 00") << hex("0502 05 01");
    QTest::newRow("partitions") << hex("0748 05 0102 047FFFFFFF 00") << hex("0502 05 01");
    // Two labels from user 7FFFFFFF.
    QTest::newRow("labels") << hex("0750 05 047FFFFFFF 0102 03 00 00") << hex("0501 0750 01");
    // One user past the last.
    QTest::newRow("attributes of users 40 and 41") << hex("0747 05 0128 0102 01 02 02") << hex("0502 05 01");
}

void TestUserRequests::writesPastTheLastUserAreRefused()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);

    FakePacketDevice link;
    panelsim::PanelSimulator simulator(usersPanel());
    simulator.attach(&link);
    // Only partition 1 enters access-code programming here; the requests then go straight to the
    // simulator, without the keypad stack.
    link.inject(hex("0704 01 0101 01 02 1234 01"));   // access-code programming
    link.written.clear();
    link.inject(request);
    QCOMPARE(link.written, QList<QByteArray>{answer});
    // A fresh usersPanel() gives the starting user count, so any user added by a refused write
    // fails here.
    QCOMPARE(simulator.model().users.size(), usersPanel().users.size());
}

KEYPAD_TEST_MAIN(TestUserRequests)
#include "tst_UserRequests.moc"
