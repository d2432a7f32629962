/*
 * Builds the units screen. TFrm_Units lays out nine TFrm_UnitPanel panels in two columns, and each
 * panel is bound to one quantity's TBaseUnit. A panel shows one radio button per unit and one
 * example label per unit. Checking a radio runs Changed, which turns the chosen row's example into
 * one internal value, writes every label from it, leaves the chosen index as the unit's current
 * one and then runs the shell callback. SetupUnit stores that callback and checks the unit's
 * current radio. The restore button sets default indexes through the quantities' static setters
 * and then runs SetupUnit on every panel again.
 */
#include "Frame_Units.h"

#include "FormTranslation.h"
#include "MsgManager.h"
#include "ScreenKit.h"
#include "Units.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace brisavent {

namespace {
// Fixed pixel height of each unit row, so every panel's rows line up whatever the font.
constexpr int kRowHeight = 25;
}

// Row i is tied to dimension index i of Unit: its caption comes from DimAsString(i) and its button
// id is i, which Changed and SetupUnit use to translate between buttons and unit indexes.
TFrm_UnitPanel::TFrm_UnitPanel(QWidget* Parent, TBaseUnit& Unit, const char* PanelWord, const char* RectWord, int TitleMsg,
                               std::vector<TUnitRow> Rows)
    : QWidget(Parent), v_Unit(Unit), v_Rows(std::move(Rows)), v_Rect(new QWidget(this)), v_Group(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("Frm_") + QLatin1String(PanelWord));
    v_Rect->setObjectName(QStringLiteral("Rect_") + QLatin1String(RectWord));
    // A plain QWidget paints a style sheet background only with this attribute.
    v_Rect->setAttribute(Qt::WA_StyledBackground);
    // The selector names the rectangle's object name, so the white fill and border stay on the
    // rectangle and are not inherited by the labels and buttons inside it.
    v_Rect->setStyleSheet(QStringLiteral("QWidget#%1 { background: white; border: 1px solid #d0d8e4; }").arg(v_Rect->objectName()));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(v_Rect);

    auto* grid = new QGridLayout(v_Rect);
    grid->setContentsMargins(10, 6, 10, 6);
    grid->setVerticalSpacing(0);
    // The title is the English design text; the screen's translation brings it into the language.
    auto* title = new QLabel(TMessageCatalogue::EnglishText(TitleMsg), v_Rect);
    title->setObjectName(QStringLiteral("Lbl_Title"));
    title->setFont(DesignFont(14));
    // The title spans both columns of row 0, so unit row i goes in grid row i + 1.
    grid->addWidget(title, 0, 0, 1, 2);
    for (int i = 0; i < int(v_Rows.size()); ++i) {
        auto* radio = new QRadioButton(Unit.DimAsString(i), v_Rect);
        radio->setObjectName(QStringLiteral("RB_") + QLatin1String(v_Rows[size_t(i)].Word));
        radio->setFixedHeight(kRowHeight);
        auto* example = new QLabel(v_Rect);
        example->setObjectName(QStringLiteral("Lbl_Unit") + QLatin1String(v_Rows[size_t(i)].Word));
        SetUserData(example); // example values are data, not captions
        // Using i as the button id makes checkedId return the dimension index directly.
        v_Group->addButton(radio, i);
        grid->addWidget(radio, i + 1, 0);
        grid->addWidget(example, i + 1, 1, Qt::AlignRight);
        v_Radios.push_back(radio);
        v_Examples.push_back(example);
    }
    // Column 0 takes the spare width, which pushes the right-aligned examples to the panel's right
    // edge.
    grid->setColumnStretch(0, 1);
    // idToggled fires for the button being unchecked as well as the one being checked, so only the
    // checked one is handled and one click runs Changed once. v_Updating silences it while
    // SetupUnit checks a radio, because SetupUnit calls Changed itself.
    connect(v_Group, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked && !v_Updating)
            Changed();
    });
}

QRadioButton* TFrm_UnitPanel::Radio(int DimIndex) const
{
    // An index outside the rows gives nullptr, for example a current index of -1.
    return DimIndex >= 0 && DimIndex < int(v_Radios.size()) ? v_Radios[size_t(DimIndex)] : nullptr;
}

QLabel* TFrm_UnitPanel::Example(int DimIndex) const
{
    return DimIndex >= 0 && DimIndex < int(v_Examples.size()) ? v_Examples[size_t(DimIndex)] : nullptr;
}

void TFrm_UnitPanel::SetupUnit(CB_UpdateUnitChange DimChange)
{
    // The callback is stored first so that the Changed call at the end already reaches it.
    v_DimChange = std::move(DimChange);
    v_Updating = true;
    // When the current index has no radio, nothing is checked and Changed falls back to unit 0.
    if (QRadioButton* r = Radio(v_Unit.GetCurrentIndex()))
        r->setChecked(true);
    v_Updating = false;
    Changed();
}

void TFrm_UnitPanel::Changed()
{
    // checkedId is -1 while no button is checked; clamping to 0 keeps the v_Rows lookups in range.
    const int chosen = std::max(0, v_Group->checkedId());
    // The example in the internal unit: unit 0's reference value, or the chosen unit's example
    // converted to the internal unit.
    const double internal = chosen == 0 ? v_Rows[0].Example : v_Unit.Convert(chosen, 0, v_Rows[size_t(chosen)].Example);
    for (int i = 0; i < int(v_Examples.size()); ++i) {
        // DimValueAsUnitString formats in the unit's current dimension, so the index is switched
        // to each row in turn to write that row's label.
        v_Unit.SetCurrentIndex(i);
        v_Examples[size_t(i)]->setText(v_Unit.DimValueAsUnitString(internal, false, QLatin1Char(' ')));
    }
    // Must come after the loop; otherwise the quantity would be left on the last row's unit rather
    // than the chosen one.
    v_Unit.SetCurrentIndex(chosen);
    // Runs after the index is final, so the shell sees the newly chosen unit.
    if (v_DimChange)
        v_DimChange();
}

TFrm_Units::TFrm_Units(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("FUnits"));
    auto* left = new QWidget(this);
    left->setObjectName(QStringLiteral("Lay_Units1"));
    // The left column keeps a fixed width, and the right column takes what remains.
    left->setFixedWidth(236);
    auto* right = new QWidget(this);
    right->setObjectName(QStringLiteral("Lay_Units2"));
    auto* leftLayout = new QVBoxLayout(left);
    auto* rightLayout = new QVBoxLayout(right);
    for (QVBoxLayout* l : {leftLayout, rightLayout}) {
        l->setContentsMargins(0, 8, 0, 8);
        l->setSpacing(8);
    }

    // Creates a panel in its column and records it in v_Panels; the order of the calls below fixes
    // the v_Panels order that DefineShortHelp's table follows.
    auto add = [this](QWidget* column, QVBoxLayout* layout, TBaseUnit& unit, const char* panel, const char* rect, int title,
                      std::vector<TFrm_UnitPanel::TUnitRow> rows) {
        auto* p = new TFrm_UnitPanel(column, unit, panel, rect, title, std::move(rows));
        layout->addWidget(p);
        v_Panels.push_back(p);
    };
    add(left, leftLayout, TTemperature::Unit(), "Temperature", "Temperature", 694, {{"Celsius", 25}, {"Fahrenheit", 75}});
    add(left, leftLayout, TDeltaTemp::Unit(), "DeltaTemp", "DeltaTemp", 689,
        {{"Kelvin", 1}, {"DeltaCelsius", 1}, {"DeltaFahrenheit", 1}});
    add(left, leftLayout, TEffectiveSurface::Unit(), "Surface", "EffectiveSurface", 693, {{"SquareM", 0.01}, {"SquareFt", 0.15}});
    add(left, leftLayout, TVelocity::Unit(), "Velocity", "Velocity", 695, {{"MeterPerSecond", 0.25}, {"FeetPerSecond", 0.9}});
    add(left, leftLayout, TDimLength::Unit(), "DimLength", "DimLength", 690, {{"Dimensionmm", 500}, {"DimensionInch", 20}});
    add(left, leftLayout, TLength::Unit(), "Length", "Length", 691, {{"Meter", 1}, {"Feet", 1}});
    // The stretch keeps the left panels packed at the top.
    leftLayout->addStretch();
    add(right, rightLayout, TAirflow::Unit(), "Airflow", "Airflow", 688,
        {{"LiterPerSec", 1}, {"CubicMPerHour", 10}, {"CubicMPerMin", 1}, {"CubicMPerSec", 1},
         {"CubicFtPerHour", 100}, {"CubicFtPerMin", 10}, {"CubicFtPerSec", 1}});
    add(right, rightLayout, TVolume::Unit(), "Volume", "Volume", 696, {{"CubicM", 1}, {"CubicFt", 1}});
    add(right, rightLayout, TPressure::Unit(), "Pressure", "Pressure", 692,
        {{"Pascal", 1}, {"Millibar", 1}, {"MillimeterWater", 1}, {"InchWater", 1}});

    auto* restore = new QWidget(right);
    restore->setObjectName(QStringLiteral("Lay_Restore"));
    auto* restoreLayout = new QVBoxLayout(restore);
    restoreLayout->setContentsMargins(0, 0, 0, 0);
    Lbl_ExplainConversion = new QLabel(QStringLiteral("Each unit shows its possible dimensions, together with a conversion example."), restore);
    Lbl_ExplainConversion->setObjectName(QStringLiteral("Lbl_ExplainConversion"));
    Lbl_ExplainConversion->setWordWrap(true);
    Lbl_ExplainConversion->setFont(DesignFont(14));
    auto* rect = new QWidget(restore);
    rect->setObjectName(QStringLiteral("Rect_Restore"));
    auto* rectLayout = new QHBoxLayout(rect);
    rectLayout->setContentsMargins(0, 0, 0, 0);
    Btn_Restore = MakeButton(QStringLiteral("Restore defaults"), "Btn_Restore", rect);
    rectLayout->addWidget(Btn_Restore);
    rectLayout->addStretch();
    restoreLayout->addWidget(Lbl_ExplainConversion);
    restoreLayout->addWidget(rect);
    rightLayout->addWidget(restore);
    rightLayout->addStretch();
    connect(Btn_Restore, &QPushButton::clicked, this, [this] { Btn_RestoreClick(); });

    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(8, 0, 8, 0);
    columns->setSpacing(16);
    columns->addWidget(left);
    // The stretch factor 1 gives the right column all the extra width.
    columns->addWidget(right, 1);
}

void TFrm_Units::SetupUnit(std::function<void(QObject*)> HoverControls, CB_UpdateUnitChange UnitChange)
{
    v_UnitChange = std::move(UnitChange);
    // Every panel shares the same shell callback, so one change of unit notifies the shell once,
    // from the panel where it happened.
    for (TFrm_UnitPanel* p : v_Panels)
        p->SetupUnit(v_UnitChange);
    if (HoverControls) {
        auto* router = new THoverRouter(this);
        router->SetHandler(std::move(HoverControls));
        router->Watch(this);
        router->Watch(Btn_Restore);
        for (TFrm_UnitPanel* p : v_Panels)
            router->Watch(p->Rectangle(), true);
    }
}

void TFrm_Units::DefineShortHelp()
{
    // Holds one help message per panel in v_Panels order, nine entries for the nine panels the
    // constructor adds.
    static constexpr int kPanelHelp[] = {389, 237, 386, 380, 238, 285, 132, 411, 315};
    for (size_t i = 0; i < v_Panels.size(); ++i)
        SetHoverMessage(v_Panels[i]->Rectangle(), kPanelHelp[i]);
    SetHoverMessage(Btn_Restore, 183);
}

void TFrm_Units::Btn_RestoreClick()
{
    // Row order sets the defaults: index 1 is DeltaCelsius for DeltaTemp and CubicMPerHour for
    // Airflow; every other quantity returns to its first row.
    TTemperature::SetCurrentIndex(0);
    TDeltaTemp::SetCurrentIndex(1);
    TVelocity::SetCurrentIndex(0);
    TDimLength::SetCurrentIndex(0);
    TLength::SetCurrentIndex(0);
    TEffectiveSurface::SetCurrentIndex(0);
    TAirflow::SetCurrentIndex(1);
    TVolume::SetCurrentIndex(0);
    TPressure::SetCurrentIndex(0);
    // Resyncs each panel's radio and examples with the new indexes, which also runs the shell
    // callback once per panel.
    for (TFrm_UnitPanel* p : v_Panels)
        p->SetupUnit(v_UnitChange);
}

} // namespace brisavent
