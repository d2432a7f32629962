// The texts the IFC and DXF writers make of values: STEP reals and strings, IFC identities, DXF
// text escapes and the nearest AutoCAD colour.

#include "DxfExport.h"
#include "IfcExport.h"

#include <QSet>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace brisavent;

TEST(StepText, RealsAlwaysHaveADecimalPoint)
{
    struct TCase {
        double Value;
        const char* Text;
    };
    const TCase cases[] = {{0, "0."},          {1, "1."},          {-2.5, "-2.5"},
                           {1e-5, "1.E-05"},   {1.5e20, "1.5E+20"}, {0.1, "0.1"},
                           {std::numeric_limits<double>::quiet_NaN(), "0."},
                           {std::numeric_limits<double>::infinity(), "0."}};
    for (const TCase& c : cases)
        EXPECT_EQ(TIfcExport::StepReal(c.Value), QLatin1String(c.Text)) << c.Value;
    // Fifteen digits: what is read back is what was written.
    EXPECT_EQ(TIfcExport::StepReal(2.0 / 3).toDouble(), 0.666666666666667);
}

TEST(StepText, StringsEscapeQuotesBackslashesAndWhatIsNotPrintableAscii)
{
    struct TCase {
        const char* Utf8;
        const char* Step;
    };
    const TCase cases[] = {
        {"Office 1.12", "'Office 1.12'"},
        {"Marc's room", "'Marc''s room'"},
        {"a\\b", "'a\\\\b'"},
        {"r\u00e9union", "'r\\X2\\00E9\\X0\\union'"},
        {"\u00e9\u03a9", "'\\X2\\00E903A9\\X0\\'"},            // one run for neighbours
        {"tab\there", "'tab\\X2\\0009\\X0\\here'"},
        {"\U0001F600!", "'\\X4\\0001F600\\X0\\!'"},             // above the basic plane
        {"\u00e9\U0001F600", "'\\X2\\00E9\\X0\\\\X4\\0001F600\\X0\\'"},
        {"", "''"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TIfcExport::StepString(QString::fromUtf8(c.Utf8)), QLatin1String(c.Step)) << c.Utf8;
}

TEST(StepText, GlobalIdsAreStableCompressedUuids)
{
    const QString alphabet = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$");
    QSet<QString> seen;
    for (int i = 0; i < 500; ++i) {
        const QString key = QStringLiteral("project/1/device/%1").arg(i);
        const QString id = TIfcExport::GlobalId(key);
        ASSERT_EQ(id.size(), 22);
        // 128 bits: the first digit holds two of them.
        EXPECT_TRUE(id[0] >= u'0' && id[0] <= u'3') << id.toStdString();
        for (const QChar c : id)
            EXPECT_TRUE(alphabet.contains(c)) << id.toStdString();
        EXPECT_EQ(TIfcExport::GlobalId(key), id);
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 500);
}

TEST(DxfText, EscapesAndColours)
{
    EXPECT_EQ(TDxfExport::DxfText(QString::fromUtf8("Salle de r\u00e9union \u03a9")),
              QLatin1String("Salle de r\\U+00E9union \\U+03A9"));
    EXPECT_EQ(TDxfExport::DxfText(QString::fromUtf8("a\nb\U0001F600")), QLatin1String("a b\\U+FFFD"));
    // The standard colours are their own nearest; greys stay grey; 7 and white are never given.
    struct TCase {
        TColor Color;
        int Aci;
    };
    for (const TCase& c : {TCase{0xFFFF0000, 1}, TCase{0xFFFFFF00, 2}, TCase{0xFF00FF00, 3}, TCase{0xFF0000FF, 5},
                           TCase{0xFF808080, 8}, TCase{0xFFE6E6E6, 9}, TCase{0xFFFFFFFF, 9}, TCase{0xFF000000, 250}})
        EXPECT_EQ(TDxfExport::NearestAci(c.Color), c.Aci) << std::hex << c.Color;
    EXPECT_EQ(TDxfExport::ContourLayer(true, 0.25), u"JET-VELOCITY-0.25");
    EXPECT_EQ(TDxfExport::ContourLayer(false, 3), u"JET-DELTA-T-3.0");
}
