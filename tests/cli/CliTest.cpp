// Runs brisavent-cli as a user would and checks what it prints, its exit codes and its files.

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include "MsgManager.h"
#include "ProcessRun.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class CliTest : public ::testing::Test {
protected:
    // Every run points XDG_CONFIG_HOME at this directory, so a failed temporary directory would
    // let the program read and write the real user settings.
    void SetUp() override { ASSERT_TRUE(v_Config.isValid()); }

    // The C.UTF-8 locale is the default so that number output is fixed; tests that check locale
    // handling pass another locale.
    brisavent::test::TProcessRun Run(const QStringList& args, const QString& locale = QStringLiteral("C.UTF-8"))
    {
        return brisavent::test::RunProgram(QStringLiteral(BRISAVENT_CLI), args,
                                           {{QStringLiteral("LC_ALL"), locale}, {QStringLiteral("XDG_CONFIG_HOME"), v_Config.path()}});
    }
    QString Line(const QStringList& args, const QString& locale = QStringLiteral("C.UTF-8"))
    {
        const brisavent::test::TProcessRun r = Run(args, locale);
        // EXPECT rather than ASSERT: a failing exit code is reported with the arguments and
        // stderr, and the output line is still returned and compared.
        EXPECT_EQ(r.Code, 0) << args.join(u' ').toStdString() << ": " << r.Err.toStdString();
        return r.Line();
    }

    QTemporaryDir v_Config;
};

} // namespace

TEST_F(CliTest, Messages)
{
    EXPECT_EQ(Line({u"msg"_qs, u"437"_qs, u"6.6"_qs, u"1.1"_qs, u"2.1"_qs}),
              u"Diffuser Simulation Brisavent 4D, Version 6.6 - Product Database Version 1.1 - User Database Version 2.1");
    EXPECT_EQ(Line({u"msg"_qs, u"0"_qs}), QString());
    // A message number one past the catalogue's count prints an empty line and exits 0, the same
    // as number 0.
    EXPECT_EQ(Line({u"msg"_qs, QString::number(brisavent::TMessageCatalogue::Count() + 1)}), QString());
    // A "$2" inside an argument stays literal in the output, so substituted text is not expanded a
    // second time.
    EXPECT_EQ(Line({u"msg"_qs, u"614"_qs, u"A $2"_qs, u"X"_qs, u"Y"_qs}), u"A $2 - Simulation results (X - Y)");
    EXPECT_EQ(Line({u"msg"_qs, u"453"_qs, u"--lang"_qs, u"fr"_qs}), u"Bâtiment");
    // Bad input exits with code 2: here a non-numeric message number, and on the next line the
    // language "de".
    EXPECT_EQ(Run({u"msg"_qs, u"x"_qs}).Code, 2);
    EXPECT_EQ(Run({u"msg"_qs, u"1"_qs, u"--lang"_qs, u"de"_qs}).Code, 2);
}

TEST_F(CliTest, TermsAndMatching)
{
    EXPECT_EQ(Line({u"term"_qs, u"Building"_qs, u"1"_qs, u"2"_qs}), u"Bâtiment");
    // Term lookup is case-sensitive: lower-case "building" is not found and is printed back
    // unchanged.
    EXPECT_EQ(Line({u"term"_qs, u"building"_qs, u"1"_qs, u"2"_qs}), u"building");
    EXPECT_EQ(Run({u"term"_qs, u"Building"_qs, u"1"_qs, u"6"_qs}).Code, 2);
    // Matching ignores case, and the pattern must cover the whole text, so "a*b" fails against
    // "acbd".
    EXPECT_EQ(Line({u"match"_qs, u"--text"_qs, u"*ab*"_qs, u"xAByy"_qs}), u"true");
    EXPECT_EQ(Line({u"match"_qs, u"--text"_qs, u"a*b"_qs, u"acbd"_qs}), u"false");
    QString pattern;
    for (int i = 0; i < 20; ++i)
        pattern += u"*a";
    // Twenty stars against 200 'a's would make a naive backtracking matcher very slow; the result
    // must be false because the text has no 'b'.
    EXPECT_EQ(Line({u"match"_qs, pattern + u"b"_qs, QString(200, u'a')}), u"false");
}

TEST_F(CliTest, NumbersFollowTheLocale)
{
    EXPECT_EQ(Line({u"num"_qs, u"format"_qs, u"0.1"_qs, u"3"_qs}, u"fr_FR.UTF-8"_qs), u"0,100");
    EXPECT_EQ(Line({u"num"_qs, u"format"_qs, u"0.1"_qs, u"3"_qs}, u"C"_qs), u"0.100");
    for (const QString& locale : {u"fr_FR.UTF-8"_qs, u"C"_qs}) {
        // Parsing accepts both a comma and a point under either locale and always prints a point;
        // trailing text such as " m" gives 0, not an error.
        EXPECT_EQ(Line({u"num"_qs, u"parse"_qs, u"12,5"_qs}, locale), u"12.5");
        EXPECT_EQ(Line({u"num"_qs, u"parse"_qs, u"12.5"_qs}, locale), u"12.5");
        EXPECT_EQ(Line({u"num"_qs, u"parse"_qs, u"5 m"_qs}, locale), u"0");
    }
    EXPECT_EQ(Line({u"num"_qs, u"general"_qs, u"0.5"_qs}, u"fr_FR.UTF-8"_qs), u"0,5");
    EXPECT_EQ(Run({u"num"_qs, u"format"_qs, u"abc"_qs, u"3"_qs}).Code, 2);
}

TEST_F(CliTest, Units)
{
    EXPECT_EQ(Line({u"unit"_qs, u"show"_qs, u"airflow"_qs, u"5"_qs, u"100"_qs}), u"211.89 cfm");
    // The comparison is exact, so the printed value must keep enough digits to round-trip the
    // double, including its rounding residue.
    EXPECT_EQ(Line({u"unit"_qs, u"convert"_qs, u"temperature"_qs, u"1"_qs, u"0"_qs, u"68"_qs}).toDouble(), 20.000000000000018);
    EXPECT_EQ(Run({u"unit"_qs, u"show"_qs, u"mass"_qs, u"0"_qs, u"1"_qs}).Code, 2);
    EXPECT_EQ(Run({u"unit"_qs, u"show"_qs, u"airflow"_qs, u"7"_qs, u"1"_qs}).Code, 2);
}

TEST_F(CliTest, SettingsDumpCreatesNothingAndSaveIsOwnerOnly)
{
    const brisavent::test::TProcessRun dump = Run({u"settings"_qs, u"dump"_qs});
    ASSERT_EQ(dump.Code, 0) << dump.Err.toStdString();
    const QJsonObject all = QJsonDocument::fromJson(dump.Out).object();
    EXPECT_EQ(all.value(u"Units").toObject().value(u"Airflow").toString(), u"1");
    EXPECT_EQ(all.value(u"RoomDefs").toObject().value(u"Height").toString(), u"2.40000");
    EXPECT_EQ(all.value(u"Colors").toObject().size(), 37);
    EXPECT_EQ(all.value(u"NameDefs").toObject().value(u"RoomPrefix").toString(), u"Room");
    // A dump prints the defaults as JSON without writing any settings file.
    EXPECT_TRUE(QDir(v_Config.path()).isEmpty());

    // A double written under a comma locale reads back under a point locale.
    ASSERT_EQ(Run({u"settings"_qs, u"save"_qs}, u"fr_FR.UTF-8"_qs).Code, 0);
    const QString file = v_Config.path() + u"/Delmaro/Brisavent.conf"_qs;
    // The mask 0x0077 selects the group and other permission bits, so the saved file must grant
    // access to its owner only.
    EXPECT_EQ(QFileInfo(file).permissions() & 0x0077, QFileDevice::Permissions());
    const QJsonObject again = QJsonDocument::fromJson(Run({u"settings"_qs, u"dump"_qs}, u"C"_qs).Out).object();
    EXPECT_EQ(again.value(u"RoomDefs").toObject().value(u"Height").toString(), u"2.40000");
}

TEST_F(CliTest, BadCommandsSayWhy)
{
    const brisavent::test::TProcessRun r = Run({u"frobnicate"_qs});
    EXPECT_EQ(r.Code, 2);
    EXPECT_TRUE(r.Err.contains(u"unknown command"));
    EXPECT_EQ(Run({}).Code, 2);
    EXPECT_EQ(Run({u"--help"_qs}).Code, 0);
}
