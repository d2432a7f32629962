// The report's comfort chapter: per room and season the comfort map of the draught rate at the
// seated head's height (1.1 m) with the room's comfort figures beside it, and after the rooms a
// summary table with one line per room.
//
// Each season is simulated as the simulation screen shows it first (its first section, the
// velocity profile, the setting prepared as the screen prepares it); the field is then made of
// that run's jets with the clothing of the season.

#include "Reporting.h"
#include "MessageIds.h"

#include "ComfortField.h"
#include "ComfortMapView.h"
#include "ComfortMessages.h"
#include "Conversions.h"
#include "MsgManager.h"
#include "RoomSimulation.h"
#include "ThermalComfort.h"

#include "ClRoom.h"
#include "ClSimSetting.h"

#include <optional>

namespace brisavent {

namespace {

// The catalogue message for a room or season that cannot be run. It is the same message the other
// chapters show as not simulated.
constexpr int kMsgNotSimulated = msg::ThisRoomHasNotBeen;
// Pixel size asked of the comfort map view for each season's picture.
constexpr QSize kMapSize(760, 470);

QString Msg(int Nr) { return TBaseMsg::GetUnicodeString(Nr); }
// Turns a share between 0 and 1 into a whole percentage: 0.25 prints as "25 %".
QString Percent(double Share) { return TConversions::Number2String(Share * 100, 0) + QStringLiteral(" %"); }

// The field of a room in one season, as the screen shows it first; none when it cannot be run.
std::optional<TComfortField> SeasonField(Cls_Room& Room, bool Summer)
{
    // A view of 0 means the room offers no section, and then no setting is looked up.
    const int view = TRoomSimulation::FirstSimView(Room);
    Cls_SimSetting* setting = view ? Room.FindSimSetting(view, Summer, true) : nullptr;
    if (!setting)
        return std::nullopt;
    TRoomSimulation::PrepareSetting(Room, *setting);
    TRoomSimulation simulation;
    // A nonzero result from Run means the run failed, and the season is reported as not simulated.
    if (simulation.Run(TSimulationInput::FromRoom(Room, view, Summer, true)) != 0)
        return std::nullopt;
    TComfortField field = TComfortField::Compute(ComfortInputFrom(Room, simulation), ComfortSettingsFor(Summer));
    // An empty field is treated like a failed run, so no map or figures are drawn from it.
    if (field.Empty())
        return std::nullopt;
    return field;
}

QString PmvRange(const TComfortFigures& F)
{
    // Prints PMV with two decimals and PPD with none, for example "-0.35 … 0.42 / 5 … 9 %".
    return TConversions::Number2String(F.MinPmv, 2) + QStringLiteral(" … ") + TConversions::Number2String(F.MaxPmv, 2)
           + QStringLiteral(" / ") + TConversions::Number2String(F.MinPpd, 0) + QStringLiteral(" … ")
           + TConversions::Number2String(F.MaxPpd, 0) + QStringLiteral(" %");
}

QString HeadAnkle(const TComfortFigures& F)
{
    // Without a head-to-ankle difference the cell shows a dash.
    if (!F.HasHeadAnkle)
        return QStringLiteral("–");
    return TConversions::Number2String(F.HeadAnkle, 1) + QStringLiteral(" K (")
           + QString::fromUtf8(comfort::ClassName(F.HeadAnkleClass)) + QLatin1Char(')');
}

} // namespace

void TReporting::AddComfort(Cls_Room* Room, bool PageStart)
{
    // A null room means the summary table. BuildReport calls this once after every room, using the
    // lines collected by the per-room calls.
    if (!Room) {
        // The summary of every room reported.
        if (v_ComfortSummary.empty())
            return;
        TMarkupParagraph* heading = SectionHeading(Msg(MSG_ComfortTitle), false);
        // Rows: the title, the column heads and one line per reported room.
        auto t = NewTable(int(v_ComfortSummary.size()) + 2, 6);
        TitleCell(*t, 0, 0, 5, Msg(MSG_ComfortTitle));
        const QStringList head{QString(), Msg(MSG_ComfortSummer) + QStringLiteral(": ") + Msg(MSG_ComfortAdpi),
                               Msg(MSG_ComfortSummer) + QStringLiteral(": DR A/B/C"),
                               Msg(MSG_ComfortWinter) + QStringLiteral(": DR A/B/C"), Msg(MSG_ComfortPmvPpd),
                               Msg(MSG_ComfortWinter) + QStringLiteral(": ") + Msg(MSG_ComfortHeadAnkle)};
        for (int c = 0; c < 6; ++c)
            LabelCell(*t, 1, c, head[c]);
        // A line is never read past its own length, and at most 6 columns are read.
        for (size_t r = 0; r < v_ComfortSummary.size(); ++r)
            for (int c = 0; c < 6 && c < v_ComfortSummary[r].size(); ++c)
                ValueCell(*t, int(r) + 2, c, v_ComfortSummary[r][c], c == 0 ? AlignLeading : AlignTrailing);
        // The heading is kept with the table, so it does not stay alone at the foot of a page.
        KeepWith(heading, PlaceHolder(RO_ComfortTable, AddTable(RO_ComfortTable, std::move(t))), false);
        NewLine();
        return;
    }

    // Each room's comfort section opens with its own heading. Through SectionHeading it also takes
    // the room's pending outline entries.
    TMarkupParagraph* heading = SectionHeading(Msg(MSG_ComfortTitle) + QStringLiteral(": ") + Room->GetName(), PageStart);
    if (TRoomSimulation::CheckReady(*Room) != 0) {
        Text(Msg(kMsgNotSimulated));
        return;
    }
    // The summary line starts with dashes in every value column. A season that cannot be run
    // leaves its dashes. The columns are name, summer ADPI, summer classes, winter classes, PMV
    // and winter head-to-ankle.
    QStringList line{Room->GetName(), QStringLiteral("–"), QStringLiteral("–"), QStringLiteral("–"),
                     QStringLiteral("–"), QStringLiteral("–")};
    QStringList pmv;
    bool first = true;
    for (bool summer : {true, false}) {
        const std::optional<TComfortField> field = SeasonField(*Room, summer);
        const QString season = Msg(summer ? MSG_ComfortSummer : MSG_ComfortWinter);
        if (!field) {
            Text(season + QStringLiteral(": ") + Msg(kMsgNotSimulated));
            continue;
        }
        const TComfortFigures& f = field->Figures();
        TMarkupParagraph* holder = nullptr;
        // Figure leaves holder null when the map could not be drawn, and then no caption is added
        // either.
        Figure(RO_ComfortPicture,
               TComfortMapView::Picture(*field, TComfortQuantity::DraughtRate, TComfortSettings::HeadHeight, kMapSize),
               {Room->GetName(), Msg(MSG_ComfortMap), season}, &holder);
        // Only the first drawn map is tied to the heading. When summer fails, winter's map takes
        // that place.
        if (first && holder)
            KeepWith(heading, holder, PageStart);
        first = false;

        // The figures of the season.
        auto t = NewTable(7, 2);
        // Rows: the title, then six label and value pairs.
        TitleCell(*t, 0, 0, 1, Msg(MSG_ComfortTitle) + QStringLiteral(" – ") + season);
        int row = 1;
        auto pair = [&](const QString& Label, const QString& Value) {
            LabelCell(*t, row, 0, Label);
            ValueCell(*t, row++, 1, Value);
        };
        // ADPI is printed only for a cooling case; for heating the cell holds a message instead of
        // a number.
        pair(Msg(MSG_ComfortAdpi), f.Cooling ? Percent(f.Adpi) : Msg(MSG_ComfortAdpiHeating));
        pair(Msg(MSG_ComfortDraughtClass), QStringLiteral("A %1   B %2   C %3")
                                               .arg(Percent(f.DraughtShares[0]), Percent(f.DraughtShares[1]),
                                                    Percent(f.DraughtShares[2])));
        pair(Msg(MSG_ComfortBeyondC), Percent(f.DraughtShares[3]));
        pair(Msg(MSG_ComfortPmvPpd), PmvRange(f));
        pair(Msg(MSG_ComfortHeadAnkle), HeadAnkle(f));
        // The worst point shows its draught rate and its x, z and height in metres, or a dash when
        // no point was set.
        const TComfortWorst& w = f.WorstDraught;
        pair(Msg(MSG_ComfortWorstPoint) + QStringLiteral(" (DR)"),
             w.Set ? TConversions::Number2String(w.Value, 1) + QStringLiteral(" % — x ")
                         + TConversions::Number2String(w.X, 2) + QStringLiteral(" m, z ")
                         + TConversions::Number2String(w.Z, 2) + QStringLiteral(" m, ")
                         + TConversions::Number2String(w.Height, 1) + QStringLiteral(" m")
                   : QStringLiteral("–"));
        PlaceHolder(RO_ComfortTable, AddTable(RO_ComfortTable, std::move(t)));
        NewLine();

        const QString classes = QStringLiteral("%1 / %2 / %3")
                                    .arg(Percent(f.DraughtShares[0]), Percent(f.DraughtShares[1]),
                                         Percent(f.DraughtShares[2]));
        // Summer fills the ADPI and summer class columns; winter fills its class column and the
        // head-to-ankle column.
        if (summer) {
            line[1] = Percent(f.Adpi);
            line[2] = classes;
        } else {
            line[3] = classes;
            line[5] = HeadAnkle(f);
        }
        // PMV ranges are collected per season and joined with "; ", for example "-0.20 … 0.30;
        // -0.80 … -0.10".
        pmv << TConversions::Number2String(f.MinPmv, 2) + QStringLiteral(" … ") + TConversions::Number2String(f.MaxPmv, 2);
    }
    if (!pmv.isEmpty())
        line[4] = pmv.join(QStringLiteral("; "));
    // The line is added once the room passed CheckReady, even when both seasons failed; such a
    // line then shows only dashes.
    v_ComfortSummary.push_back(line);
}

} // namespace brisavent
