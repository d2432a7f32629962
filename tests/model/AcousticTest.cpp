// Room acoustics: the room-type table, Sabine's relation, the reverberation check texts, sound
// summation and the dB(A)/NR texts.

#include "Acoustic.h"
#include "SoundField.h"

#include "Conversions.h"
#include "MsgManager.h"
#include "PreferenceStores.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <set>

using namespace brisavent;

namespace {

// Each test starts with '.' as the decimal separator, the catalogue's current-language loader as
// the message source, and English as the language, because every text compared below depends on
// all three.
class Acoustic : public ::testing::Test {
protected:
    void SetUp() override
    {
        TConversions::SetDecimalSeparator(u'.');
        TBaseMsg::SetLoadFunction(&TMessageCatalogue::CurrentLanguageString);
        TPreferences::SetLanguage(QStringLiteral("EN"));
    }
};

// Twenty-eight distinct message numbers whose smallest is 1 and whose largest is 28 can only be
// exactly 1 to 28, so the table uses each message once with no gap.
TEST_F(Acoustic, RoomTypeTable)
{
    std::set<int> messages;
    for (const TRoomType& t : TAcoustic::RoomTypes())
        messages.insert(t.MsgNr);
    EXPECT_EQ(messages.size(), 28u);
    EXPECT_EQ(*messages.begin(), 1);
    EXPECT_EQ(*messages.rbegin(), 28);
    EXPECT_EQ(TMessageCatalogue::EnglishText(TAcoustic::RoomTypes()[0].MsgNr), u"Office");
    EXPECT_EQ(TMessageCatalogue::EnglishText(TAcoustic::RoomTypes()[TAcoustic::SportHall].MsgNr), u"Sport hall");
    EXPECT_EQ(TMessageCatalogue::EnglishText(TAcoustic::RoomTypes()[27].MsgNr), u"Factory");
    EXPECT_EQ(TMessageCatalogue::EnglishText(TAcoustic::RoomTypes()[25].MsgNr), u"Concert hall");

    // Each entry pairs an English room name with its index into RoomTypes, written as text. The
    // loop checks that the name matches the text of the entry at that index, and 28 distinct
    // values show that every index appears once.
    const std::vector<TNameValue> sorted = TAcoustic::GetSortedRoomsTypes();
    ASSERT_EQ(sorted.size(), 28u);
    EXPECT_EQ(sorted.front(), (TNameValue{QStringLiteral("Administration room"), QStringLiteral("1")}));
    EXPECT_EQ(sorted.back(), (TNameValue{QStringLiteral("TV studio"), QStringLiteral("22")}));
    std::set<QString> values;
    for (const TNameValue& e : sorted) {
        values.insert(e.Value);
        EXPECT_EQ(e.Name, TMessageCatalogue::EnglishText(TAcoustic::RoomTypes()[size_t(e.Value.toInt())].MsgNr));
    }
    EXPECT_EQ(values.size(), 28u);
}

// The choice goes by volume. 10×5×5 = 250 m³ gives 0 (Office). 10×10×5.12 = 512 m³ gives 18.
// 10×10×5.13 = 513 m³ gives 27 (Factory), so the switch lies between 512 and 513 m³.
TEST_F(Acoustic, DefaultRoomTypeByVolume)
{
    EXPECT_EQ(TAcoustic::GetDefaultRoomType(10, 5, 5), 0);
    EXPECT_EQ(TAcoustic::GetDefaultRoomType(10, 10, 5.12), 18);
    EXPECT_EQ(TAcoustic::GetDefaultRoomType(10, 10, 5.13), 27);
}

TEST_F(Acoustic, SabineAndRoomTypes)
{
    // Office 5 × 4 × 3: A = 20·0.6 + 30·0.2 + 24·0.2 = 22.8 m², S = 94 m².
    EXPECT_NEAR(TAcoustic::AbsorptionFromRoomSelect(5, 4, 3, 0), 22.8 / 94, 1e-15);
    // Sport hall 40 × 20 × 8: A = 800·0.25 + 640·0.15 + 320·0.15 = 344 m², S = 2560 m².
    EXPECT_NEAR(TAcoustic::AbsorptionFromRoomSelect(40, 20, 8, 20), 344.0 / 2560, 1e-15);
    // Index 28 is one past the last room type, and the absorption then comes back as 0.
    EXPECT_EQ(TAcoustic::AbsorptionFromRoomSelect(5, 4, 3, 28), 0);
    // Sabine solved for the mean absorption: 0.161·60 m³ / (94 m² · 0.5 s) = 9.66/47 ≈ 0.2055.
    EXPECT_NEAR(TAcoustic::AbsorptionFromReverberation(5, 4, 3, 0.5), 0.161 * 60 / (94 * 0.5), 1e-15);
    // Going from time to absorption and back must return 0.7 s within 1e-12, so the two functions
    // are exact inverses.
    EXPECT_NEAR(TAcoustic::ReverberationFromAbsorption(5, 4, 3, TAcoustic::AbsorptionFromReverberation(5, 4, 3, 0.7)),
                0.7, 1e-12);
}

TEST_F(Acoustic, ReverberationCheckTexts)
{
    // One case holds the room size, the time to check, whether the sport-hall limits apply, the
    // expected text, and the expected out-of-range flag.
    struct Case {
        double W, D, H, T;
        bool SportHall;
        const char16_t* Text;
        bool OutOfRange;
    };
    const Case cases[] = {
        {5, 4, 3, 0.5, false, u"0.2 s < 0.5 s <= 0.8 s", false},
        {5, 4, 3, 1.0, false, u"1.0 s > 0.8 s", true},
        {5, 4, 3, 0.8, false, u"0.2 s < 0.8 s <= 0.8 s", false},
        // Too short: the inequality is written the right way round.
        {5, 4, 3, 0.1, false, u"0.1 s < 0.2 s", true},
        {10, 10, 4, 1.0, false, u"0.4 s < 1.0 s <= 1.2 s", false},
        // 40 × 20 × 8: Tmax 0.14·∛6400 = 2.60 s for a sport hall, 0.15·∛6400 = 2.78 s otherwise.
        {40, 20, 8, 2.7, true, u"2.7 s > 2.6 s", true},
        {40, 20, 8, 2.7, false, u"0.6 s < 2.7 s <= 2.8 s", false},
    };
    for (const Case& c : cases) {
        // The flag starts opposite to the expected result, so the test only passes if the call
        // really writes it.
        bool out = !c.OutOfRange;
        EXPECT_EQ(TAcoustic::CheckReverberationTime(c.W, c.D, c.H, c.T, c.SportHall, out), QString::fromUtf16(c.Text));
        EXPECT_EQ(out, c.OutOfRange) << c.T;
    }
    bool out = true;
    // This uses the Office absorption of 22.8 m² from SabineAndRoomTypes: T = 0.161·60/22.8 ≈ 0.42
    // s, shown as 0.4 s and within 0.2–0.8 s.
    EXPECT_EQ(TAcoustic::CheckRoomType(5, 4, 3, 0, out), u"0.2 s < 0.4 s <= 0.8 s");
    EXPECT_FALSE(out);
    // A room without size has no reverberation time.
    out = false;
    // With zero size there is no text, and the flag is set to true.
    EXPECT_EQ(TAcoustic::CheckRoomType(0, 0, 0, 0, out), QString());
    EXPECT_TRUE(out);
}

TEST_F(Acoustic, SoundAtAListener)
{
    // 40 dB(A), Q = 2, r = 2 m, 4/Rc = 0.05: Lp = 40 + 10·log10(2/(4π·4) + 0.05) = 29.532 dB.
    const double sum = TAcoustic::AddDeviceSound(0, 0.05, 40, 2, 2);
    // The sum is kept as energy, 10^(Lp/10): 10^2.9532 ≈ 897.9. GetSoundLevel turns it back with
    // 10·log10, and adding a second equal term raises the level by 10·log10(2) dB.
    EXPECT_NEAR(sum, 897.8873577297381, 1e-9);
    EXPECT_NEAR(TAcoustic::GetSoundLevel(sum), 29.5322185672873, 1e-9);
    // Two equal devices: 3 dB more.
    EXPECT_NEAR(TAcoustic::GetSoundLevel(TAcoustic::AddDeviceSound(sum, 0.05, 40, 2, 2)), 29.5322185672873 + 3.0103,
                1e-4);
    // A device at the listener counts as 0.1 m away: finite.
    EXPECT_EQ(TAcoustic::AddDeviceSound(0, 0.05, 40, 2, 0), TAcoustic::AddDeviceSound(0, 0.05, 40, 2, 0.1));
    // At 0.1 m the direct term is 2/(4π·0.01) ≈ 15.915. Adding 0.05 gives 15.965, and 10^4 ·
    // 15.965 ≈ 159655.
    EXPECT_NEAR(TAcoustic::AddDeviceSound(0, 0.05, 40, 2, 0), 159654.9430918954, 1e-6);
    // Sums of zero or below give a level of 0 instead of a logarithm of a non-positive number. A
    // sum of 1000 gives exactly 30.
    EXPECT_EQ(TAcoustic::GetSoundLevel(0), 0);
    EXPECT_EQ(TAcoustic::GetSoundLevel(-5), 0);
    EXPECT_NEAR(TAcoustic::GetSoundLevel(1000), 30, 1e-12);
}

TEST_F(Acoustic, LevelTexts)
{
    struct Case {
        double Value;
        const char16_t* DBA;
        const char16_t* NR;
    };
    // Below 20 the dB(A) text reads "< 20" and above 65 it reads "> 65", with one decimal in
    // between. NR texts round to whole numbers, with 32.5 going to 32 and 33.5 to 34. Below 15 the
    // text reads "< NR 15" and above 60 "> NR 60", so 60.1 already counts as over.
    const Case cases[] = {
        {19.96, u"< 20 dB(A)", u"NR 20"},
        {14.9, u"< 20 dB(A)", u"< NR 15"},
        {35.25, u"35.2 dB(A)", u"NR 35"},
        {32.5, u"32.5 dB(A)", u"NR 32"},
        {33.5, u"33.5 dB(A)", u"NR 34"},
        {60, u"60.0 dB(A)", u"NR 60"},
        {60.1, u"60.1 dB(A)", u"> NR 60"},
        {65, u"65.0 dB(A)", u"> NR 60"},
        {65.01, u"> 65 dB(A)", u"> NR 60"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TAcoustic::DBAToString(c.Value), QString::fromUtf16(c.DBA)) << c.Value;
        EXPECT_EQ(TAcoustic::NRToString(c.Value), QString::fromUtf16(c.NR)) << c.Value;
    }
    // The dB(A) text follows the current separator. It is set back to '.' so the checks after it
    // read the same as before.
    TConversions::SetDecimalSeparator(u',');
    EXPECT_EQ(TAcoustic::DBAToString(35.25), u"35,2 dB(A)");
    TConversions::SetDecimalSeparator(u'.');
    // 40 dB(A) maps to NR 35. ReduceNR keeps values within 15 to 60: 10 becomes 15, 70 becomes 60,
    // and 42.5 stays unchanged.
    EXPECT_EQ(TAcoustic::DBAToNR(40), 35);
    EXPECT_EQ(TAcoustic::ReduceNR(10), 15);
    EXPECT_EQ(TAcoustic::ReduceNR(42.5), 42.5);
    EXPECT_EQ(TAcoustic::ReduceNR(70), 60);
}

} // namespace

// The screen keeps every place whose exact level is the highest or the lowest, and few others:
// devices on a lattice (places and distances repeat, mirror places tie), scattered ones, two powers
// and directivities, two mounting heights, repeated places, a place under a device (the near-field
// limit), and a room with no finite reverberant field.
TEST(SoundField, ScreenKeepsTheLoudestAndTheQuietestPlaces)
{
    using brisavent::TPoint3D;
    using brisavent::TSoundField;
    // The lattice has 5×4 = 20 equal sources at height 3 with directivity 2. The scattered set
    // mixes heights 3 and 2.7, powers 35.25 and 41, and directivities 2 and 4.
    std::vector<TSoundField::TSource> lattice, scattered;
    for (int i = 0; i < 5; ++i)
        for (int k = 0; k < 4; ++k) {
            lattice.push_back({{1.5f + 2.5f * float(i), 3, 1 + 3.f * float(k)}, 38.5, 2});
            scattered.push_back({{0.37f * float(i * i) + 0.11f * float(k), k % 2 ? 2.7f : 3.f, 0.53f * float(k * i + 1)},
                                 k % 2 ? 41.0 : 35.25, k % 3 ? 2.0 : 4.0});
        }
    // The places are the 20 source positions, the midpoints of all 190 source pairs (many of which
    // repeat on a lattice), and one odd point, 211 places in all.
    std::vector<TSoundField::TPlace> places;
    for (const auto& s : lattice)
        places.push_back({s.Position.X, s.Position.Z});
    for (size_t a = 0; a < lattice.size(); ++a)
        for (size_t b = a + 1; b < lattice.size(); ++b)
            places.push_back({(lattice[a].Position.X + lattice[b].Position.X) / 2,
                              (lattice[a].Position.Z + lattice[b].Position.Z) / 2});
    places.push_back({0.123f, 9.87f});
    // Each source set is tried with a reverberation term of 0.08 and of 0.0, the latter being the
    // room without a finite reverberant field.
    for (const auto& sources : {lattice, scattered})
        for (double reverberation : {0.08, 0.0}) {
            const TSoundField field(reverberation, sources);
            // A height of 3 puts the lattice places exactly under a device, which reaches the
            // near-field limit of LevelAt.
            for (float y : {1.7f, 1.1f, 3.f}) {
                std::vector<double> exact;
                for (const auto& p : places)
                    exact.push_back(field.LevelAt({p.X, y, p.Z}));
                const auto [lo, hi] = std::minmax_element(exact.begin(), exact.end());
                std::vector<size_t> kept;
                // Screen yields index and level pairs. Each level must equal LevelAt for that
                // place exactly, not only approximately.
                for (const auto& [place, level] : field.Screen(places, y)) {
                    ASSERT_LT(place, places.size());
                    EXPECT_EQ(level, exact[place]) << "place " << place << " y " << y;
                    kept.push_back(place);
                }
                // The kept indices must be ascending, which the binary_search below relies on.
                ASSERT_TRUE(std::is_sorted(kept.begin(), kept.end()));
                for (size_t p = 0; p < places.size(); ++p) {
                    if (exact[p] == *lo || exact[p] == *hi) {
                        EXPECT_TRUE(std::binary_search(kept.begin(), kept.end(), p))
                            << "place " << p << " y " << y << " level " << exact[p];
                    }
                }
                // With 211 places the screen may keep at most 52, that is fewer than 211/4.
                EXPECT_LT(kept.size(), places.size() / 4) << "y " << y;
            }
        }
    // A default field has no sources. Its screen keeps every place, each at level 0.
    const TSoundField silent;
    const auto unheard = silent.Screen(places, 1.7f);
    ASSERT_EQ(unheard.size(), places.size());
    EXPECT_EQ(unheard.back().Level, 0);
    EXPECT_EQ(silent.LevelAt({1, 1, 1}), 0);
    EXPECT_TRUE(TSoundField(0.08, {}).Screen({}, 1.7f).empty());
}
