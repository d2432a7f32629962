/*
 * Builds the Colors screen and its editing panel. TColorSurface paints the saturation/value square
 * for one hue and reports each pick through Changed. TColorPicker joins that square to a hue
 * slider and forwards their changes, except while SetColor is loading a colour. TFrm_EditColor
 * holds one TColor and keeps the picker, the preview and the three byte fields in step, while its
 * alpha byte stays fixed. TFrm_Colors lays the entries out in cards and opens the panel beside the
 * entry being edited. Continue writes the edited colour back through TColors::SetColor.
 */
#include "Frame_Colors.h"

#include "FormTranslation.h"
#include "FormKit.h"
#include "WorldToCanvas.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace brisavent {

namespace {

// Hover texts of an entry's swatch and of its edit button.
struct TEntryHelp {
    int Swatch;
    int Button;
};

// Maps an entry index to its pair of hover message ids. Indices 0–15 share one pair per block of
// four. Indices 23–27 each get their own swatch text and share one button text, and 28–30 share
// one pair. The listed cases cover the rest, and any other index, 36 included, falls to the
// default pair. For example, index 25 gives markers[2], so {207, 248}.
TEntryHelp HelpOf(int Index)
{
    if (Index < 4)
        return {190, 241};
    if (Index < 8)
        return {200, 247};
    if (Index < 12)
        return {189, 240};
    if (Index < 16)
        return {199, 246};
    if (Index >= 23 && Index <= 27) {
        constexpr int markers[] = {204, 206, 207, 205, 208};
        return {markers[Index - 23], 248};
    }
    if (Index >= 28 && Index <= 30)
        return {198, 245};
    switch (Index) {
    case 16: return {228, 254};
    case 17: return {188, 239};
    case 18: return {193, 242};
    case 19: return {217, 250};
    case 20: return {215, 249};
    case 21: return {195, 244};
    case 22: return {194, 243};
    case 31: return {226, 253};
    case 32: return {223, 251};
    case 33: return {222, 251};
    case 34: return {221, 252};
    case 35: return {220, 252};
    default: return {219, 252};
    }
}

// Pixels between the edit button and the panel, and between the panel and the swatch when the
// panel goes to the left.
constexpr int kPanelGap = 8;

} // namespace

// ---- TColorSurface.

TColorSurface::TColorSurface(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("Rect_ColorSurface"));
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(120, 120);
    setCursor(Qt::CrossCursor);
}

// Clamped to 0..359, the hue slider's range, so a value taken from the slider always passes
// unchanged.
void TColorSurface::SetHue(int Hue)
{
    v_Hue = std::clamp(Hue, 0, 359);
    update();
}

// Only stores and repaints; Changed is not fired here, so SetColor can load values without echo.
void TColorSurface::SetSaturationValue(int Saturation, int Value)
{
    v_Saturation = std::clamp(Saturation, 0, 255);
    v_Value = std::clamp(Value, 0, 255);
    update();
}

// The white-to-hue fill, covered by a transparent-to-black fill, gives white top left, the pure
// hue top right and black along the bottom. Saturation maps to x and inverted value maps to y. For
// example, width 161 and saturation 255 give x 160, and value 255 gives y 0. A black pen on bright
// colours (value above 128) and a white pen otherwise keep the circle visible.
void TColorSurface::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF r = rect();
    QLinearGradient across(r.topLeft(), r.topRight());
    across.setColorAt(0, Qt::white);
    across.setColorAt(1, QColor::fromHsv(v_Hue, 255, 255));
    p.fillRect(r, across);
    QLinearGradient down(r.topLeft(), r.bottomLeft());
    down.setColorAt(0, QColor(0, 0, 0, 0));
    down.setColorAt(1, QColor(0, 0, 0, 255));
    p.fillRect(r, down);
    const QPointF mark(v_Saturation / 255.0 * (width() - 1), (255 - v_Value) / 255.0 * (height() - 1));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(v_Value > 128 ? Qt::black : Qt::white, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(mark, 5, 5);
    if (hasFocus()) {
        p.setPen(QPen(palette().highlight().color(), 2));
        p.drawRect(r.adjusted(1, 1, -1, -1));
    }
}

// The inverse of the mark mapping in paintEvent. Using at least 1 avoids division by zero on a
// one-pixel widget, and the clamps let a drag past the edge pin to 0 or 255. For example, height
// 161 gives h 160, and y 40 gives (1 − 0.25) × 255 = 191.25, stored as 191. Changed fires on every
// pick, even when nothing moved.
void TColorSurface::PickAt(const QPointF& Pos)
{
    const double w = std::max(1, width() - 1);
    const double h = std::max(1, height() - 1);
    SetSaturationValue(int(std::nearbyint(std::clamp(Pos.x() / w, 0.0, 1.0) * 255)),
                       int(std::nearbyint((1 - std::clamp(Pos.y() / h, 0.0, 1.0)) * 255)));
    if (Changed)
        Changed();
}

void TColorSurface::mousePressEvent(QMouseEvent* Event)
{
    PickAt(Event->position());
}

// Moves are tracked only while the left button is held, so hovering never changes the colour.
void TColorSurface::mouseMoveEvent(QMouseEvent* Event)
{
    if (Event->buttons() & Qt::LeftButton)
        PickAt(Event->position());
}

// Steps of 4, or 16 with Shift; SetSaturationValue clamps, so saturation 2 minus 4 becomes 0. Keys
// other than the arrows go to QWidget so Tab and the rest still work. Changed fires even when a
// clamp leaves the value unchanged.
void TColorSurface::keyPressEvent(QKeyEvent* Event)
{
    const int step = Event->modifiers() & Qt::ShiftModifier ? 16 : 4;
    int s = v_Saturation;
    int v = v_Value;
    switch (Event->key()) {
    case Qt::Key_Left: s -= step; break;
    case Qt::Key_Right: s += step; break;
    case Qt::Key_Up: v += step; break;
    case Qt::Key_Down: v -= step; break;
    default: QWidget::keyPressEvent(Event); return;
    }
    SetSaturationValue(s, v);
    if (Changed)
        Changed();
}

// ---- TColorPicker.

TColorPicker::TColorPicker(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("CP_Color"));
    v_Surface = new TColorSurface(this);
    v_Hue = new QSlider(Qt::Vertical, this);
    v_Hue->setObjectName(QStringLiteral("SB_Hue"));
    v_Hue->setRange(0, 359);
    // Inverted so hue 0 sits at the top, where the groove's gradient starts with red.
    v_Hue->setInvertedAppearance(true);
    v_Hue->setMinimumWidth(22);
    v_Hue->setStyleSheet(QStringLiteral(
        "QSlider::groove:vertical { width: 14px; border: 1px solid #a0a0a0; background: qlineargradient(x1:0, y1:0, "
        "x2:0, y2:1, stop:0 #ff0000, stop:0.17 #ff00ff, stop:0.33 #0000ff, stop:0.5 #00ffff, stop:0.67 #00ff00, "
        "stop:0.83 #ffff00, stop:1 #ff0000); }"
        "QSlider::handle:vertical { height: 6px; margin: 0 -4px; background: white; border: 1px solid #404040; }"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(v_Surface, 1);
    layout->addWidget(v_Hue);
    // v_Setting stops a colour loaded by SetColor from being reported as a user's change.
    v_Surface->Changed = [this] {
        if (!v_Setting && Changed)
            Changed();
    };
    // The square is repainted in the new hue before the listener reads Color().
    connect(v_Hue, &QSlider::valueChanged, this, [this](int Hue) {
        v_Surface->SetHue(Hue);
        if (!v_Setting && Changed)
            Changed();
    });
}

// Setting the slider fires valueChanged, so v_Setting must be raised first and lowered only after
// both parts are set. hsvHue() is −1 for an achromatic colour, which is why the square takes its
// hue from the slider and not from the colour.
void TColorPicker::SetColor(const QColor& Color)
{
    v_Setting = true;
    const QColor hsv = Color.toHsv();
    // A grey has no hue of its own: the bar stays where it is.
    if (hsv.hsvHue() >= 0)
        v_Hue->setValue(hsv.hsvHue());
    v_Surface->SetHue(v_Hue->value());
    v_Surface->SetSaturationValue(hsv.hsvSaturation(), hsv.value());
    v_Setting = false;
}

// Built from the slider's hue and the square's saturation and value; fromHsv gives full alpha,
// which the panel discards.
QColor TColorPicker::Color() const
{
    return QColor::fromHsv(v_Hue->value(), v_Surface->Saturation(), v_Surface->Value());
}

// ---- TFrm_EditColor.

TFrm_EditColor::TFrm_EditColor(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("Frm_EditColor"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#Frm_EditColor { background: white; border: 1px solid #006FAD; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    QLabel* title = MakeLabel(QStringLiteral("Edit color"), "Lbl_EditColor", this, 16);
    SetTextColor(title, kSelectColor);
    layout->addWidget(title);

    auto* body = new QHBoxLayout;
    v_Picker = new TColorPicker(this);
    v_Picker->setMinimumSize(190, 160);
    body->addWidget(v_Picker, 1);
    auto* fields = new QGridLayout;
    fields->setVerticalSpacing(6);
    // Shows the colour being edited, alpha included, since ShowColor fills it with fromRgba.
    Rect_Preview = new TRectangle(this, Qt::black, QColor(0xA0, 0xA0, 0xA0));
    Rect_Preview->setObjectName(QStringLiteral("Rect_Preview"));
    Rect_Preview->setFixedSize(70, 36);
    fields->addWidget(Rect_Preview, 0, 0, 1, 2);
    // Field i sits in grid row i + 1 and edits byte i: 0 red, 1 green, 2 blue, matching
    // CommitByte's shift.
    const std::array<std::pair<const char*, const char*>, 3> bytes{
        {{"Red", "Txt_Red"}, {"Green", "Txt_Green"}, {"Blue", "Txt_Blue"}}};
    for (size_t i = 0; i < bytes.size(); ++i) {
        fields->addWidget(MakeLabel(QString::fromLatin1(bytes[i].first), nullptr, this), int(i) + 1, 0);
        v_Bytes[i] = new QLineEdit(this);
        v_Bytes[i]->setObjectName(QLatin1String(bytes[i].second));
        v_Bytes[i]->setFont(DesignFont(13));
        v_Bytes[i]->setMaximumWidth(50);
        v_Bytes[i]->setAlignment(Qt::AlignRight);
        fields->addWidget(v_Bytes[i], int(i) + 1, 1);
        const int index = int(i);
        // editingFinished fires on Enter or when focus leaves, so a typed value is committed
        // either way.
        connect(v_Bytes[i], &QLineEdit::editingFinished, this, [this, index] { CommitByte(index); });
    }
    // The stretch below the three byte rows keeps the fields at the top of the panel.
    fields->setRowStretch(4, 1);
    body->addLayout(fields);
    layout->addLayout(body);

    QHBoxLayout* buttons = MakeBackContinue(this, Btn_Back, Btn_Continue);
    layout->addLayout(buttons);

    v_Picker->Changed = [this] {
        // The picker gives the colour; the alpha byte stays as it was.
        const QColor c = v_Picker->Color();
        // Red is bits 16–23, green 8–15 and blue 0–7 under the kept top byte. For example,
        // 0x80112233 with a pure red pick becomes 0x80FF0000. false leaves the picker alone, since
        // it already shows this colour.
        v_Color = (v_Color & 0xFF000000u) | (TColor(c.red()) << 16) | (TColor(c.green()) << 8) | TColor(c.blue());
        ShowColor(false);
    };
    connect(Btn_Continue, &QPushButton::clicked, this, [this] {
        if (Continue)
            Continue();
    });
    connect(Btn_Back, &QPushButton::clicked, this, [this] {
        if (Back)
            Back();
    });
    // Tab runs from the square through the hue bar and the red, green and blue fields to Back and
    // then Continue.
    setTabOrder(v_Picker->Surface(), v_Picker->HueBar());
    setTabOrder(v_Picker->HueBar(), v_Bytes[0]);
    setTabOrder(v_Bytes[0], v_Bytes[1]);
    setTabOrder(v_Bytes[1], v_Bytes[2]);
    setTabOrder(v_Bytes[2], Btn_Back);
    setTabOrder(Btn_Back, Btn_Continue);
}

void TFrm_EditColor::DefineShortHelp()
{
    SetHoverMessage(v_Picker, 169);
    SetHoverMessage(v_Picker->Surface(), 169);
    SetHoverMessage(v_Picker->HueBar(), 169);
    for (QLineEdit* e : v_Bytes)
        SetHoverMessage(e, 143);
    SetHoverMessage(Btn_Continue, 175);
    SetHoverMessage(Btn_Back, 136);
}

// Replaces the whole colour, alpha included, and moves the picker to it.
void TFrm_EditColor::Edit(TColor Color)
{
    v_Color = Color;
    ShowColor(true);
}

// Rewrites the field texts from v_Color, so a committed value shows as it was clamped. The picker
// moves only when the change came from elsewhere.
void TFrm_EditColor::ShowColor(bool MovePicker)
{
    int r = 0;
    int g = 0;
    int b = 0;
    TWorldToCanvas::DecomposeColor(v_Color, r, g, b);
    v_Bytes[0]->setText(QString::number(r));
    v_Bytes[1]->setText(QString::number(g));
    v_Bytes[2]->setText(QString::number(b));
    Rect_Preview->SetFill(QColor::fromRgba(v_Color));
    if (MovePicker)
        v_Picker->SetColor(QColor::fromRgba(v_Color));
}

// Examples: " 12 " gives 12, "300" gives 255 and "-5" gives 0. A 25-digit number fails toLongLong
// but matches the pattern, so it gives 255, or 0 with a leading minus. "abc" or an empty text
// gives 0.
int TFrm_EditColor::ReadByte(const QString& Text)
{
    const QString t = Text.trimmed();
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok, 10);
    if (ok)
        return int(std::clamp<qlonglong>(v, 0, 255));
    // Digits too many for a number are still a (very large or very small) integer.
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    if (integer.match(t).hasMatch())
        return t.startsWith(QLatin1Char('-')) ? 0 : 255;
    return 0;
}

// Index 0 shifts 16 (red), 1 shifts 8 (green) and 2 shifts 0 (blue). For example, Index 1 with
// value 0x40 clears bits 8–15 and puts 0x40 there, leaving the other bytes. Passing true moves the
// picker to the typed colour and rewrites the field with the clamped value.
void TFrm_EditColor::CommitByte(int Index)
{
    if (Index < 0 || Index > 2)
        return;
    const int value = ReadByte(v_Bytes[size_t(Index)]->text());
    const int shift = 16 - 8 * Index;
    v_Color = (v_Color & ~(TColor(0xFF) << shift)) | (TColor(value) << shift);
    ShowColor(true);
}

// Escape acts as Back only when a Back handler is set; otherwise the key goes on to QWidget.
void TFrm_EditColor::keyPressEvent(QKeyEvent* Event)
{
    if (Event->key() == Qt::Key_Escape && Back) {
        Back();
        return;
    }
    QWidget::keyPressEvent(Event);
}

// ---- TFrm_Colors.

TFrm_Colors::TFrm_Colors(QWidget* Parent) : QWidget(Parent)
{
    // Three columns of cards on a scroll page, with a stretch after them so the columns keep their
    // width.
    QWidget* content = MakeScrollPage(this, "FColors");
    auto* columns = new QHBoxLayout(content);
    columns->setContentsMargins(0, 8, 0, 8);
    columns->setSpacing(12);

    // A card of named entries in rows, with column headings when the card has two columns.
    auto card = [this](QWidget* Parent, const char* Name, const char* Title, std::vector<const char*> Heads,
                       std::vector<std::pair<const char*, std::vector<int>>> Rows) {
        // Entries go in column i + 1, under heading i, and an index of −1 leaves that cell empty.
        // For example, "Diffuser color" {20, −1} has only a Supply entry.
        QGridLayout* grid = nullptr;
        QWidget* c = MakeCard(Parent, Name, QString::fromLatin1(Title), grid);
        grid->setColumnMinimumWidth(0, 110);
        int row = 0;
        if (!Heads.empty()) {
            for (size_t i = 0; i < Heads.size(); ++i)
                grid->addWidget(MakeSubHeading(QString::fromLatin1(Heads[i]), c), row, int(i) + 1);
            ++row;
        }
        for (const auto& [caption, entries] : Rows) {
            grid->addWidget(MakeLabel(QString::fromLatin1(caption), nullptr, c), row, 0);
            for (size_t i = 0; i < entries.size(); ++i)
                if (entries[i] >= 0)
                    grid->addWidget(Entry(entries[i], c), row, int(i) + 1);
            ++row;
        }
        return c;
    };

    // Across the cards each index 0–36 appears exactly once. Every slot of v_Swatches and
    // v_EditButtons is therefore filled before ShowColors or DefineShortHelp walks all EntryCount
    // of them.
    QWidget* first = MakeColumn(content);
    first->layout()->addWidget(card(first, "Rect_AirVelocities", "Air velocities", {"Cooling", "Heating"},
                                    {{"Velocity 1", {0, 4}}, {"Velocity 2", {1, 5}}, {"Velocity 3", {2, 6}},
                                     {"Velocity 4", {3, 7}}}));
    first->layout()->addWidget(card(first, "Rect_Temperature", "Temperature", {"Cooling", "Heating"},
                                    {{"Temperature 1", {8, 12}}, {"Temperature 2", {9, 13}},
                                     {"Temperature 3", {10, 14}}, {"Temperature 4", {11, 15}}}));
    first->layout()->addWidget(card(first, "Rect_RoomColors", "Room colors", {},
                                    {{"Room walls", {16}}, {"Comfort zone", {17}}}));
    // The stretch keeps the cards at the top of the column.
    static_cast<QVBoxLayout*>(first->layout())->addStretch();

    QWidget* second = MakeColumn(content);
    second->layout()->addWidget(card(second, "Rect_DeviceColors", "Device colors", {"Supply", "Exhaust"},
                                     {{"Section color", {19, 21}}, {"Diffuser color", {20, -1}},
                                      {"Grille color", {-1, 22}}, {"Duct color", {18, -1}}}));
    second->layout()->addWidget(card(second, "Rect_VelocityPoints", "Velocity points", {},
                                     {{"Comfort zone", {23}}, {"Human figure", {24}}, {"Human intersection", {25}},
                                      {"Exhaust grille", {26}}, {"Jet simulation end", {27}}}));
    static_cast<QVBoxLayout*>(second->layout())->addStretch();

    QWidget* third = MakeColumn(content);
    third->layout()->addWidget(card(third, "Rect_Reporting", "Reporting", {},
                                    {{"Heading 1", {28}}, {"Heading 2", {29}}, {"Heading 3", {30}},
                                     {"Text content", {31}}, {"Title text", {32}}, {"Title background", {33}},
                                     {"Result title text", {34}}, {"Result text", {35}}, {"Table background", {36}}}));
    Btn_ResetColors = MakeButton(QStringLiteral("Reset Colors"), "Btn_ResetColors", third);
    third->layout()->addWidget(Btn_ResetColors);
    third->layout()->setAlignment(Btn_ResetColors, Qt::AlignLeft);
    static_cast<QVBoxLayout*>(third->layout())->addStretch();

    columns->addWidget(first);
    columns->addWidget(second);
    columns->addWidget(third);
    columns->addStretch();

    // The panel is a hidden child of the screen, drawn over the cards; PlacePanel gives it its
    // geometry.
    v_Panel = new TFrm_EditColor(this);
    v_Panel->hide();
    v_Panel->Continue = [this] { ContinueEdit(); };
    v_Panel->Back = [this] { BackEdit(); };
    connect(Btn_ResetColors, &QPushButton::clicked, this, [this] { ResetColors(); });
}

// Registers the swatch and button in slot Index, which the rest of the screen reads. Index must be
// within 0..EntryCount − 1.
QWidget* TFrm_Colors::Entry(int Index, QWidget* Parent)
{
    auto* holder = new QWidget(Parent);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* swatch = new TRectangle(holder, Qt::white, QColor(0xA0, 0xA0, 0xA0));
    swatch->setObjectName(QStringLiteral("Rect_Color%1").arg(Index));
    swatch->setFixedSize(44, 22);
    auto* edit = new QToolButton(holder);
    edit->setObjectName(QStringLiteral("Btn_EditColor%1").arg(Index));
    edit->setText(QStringLiteral("…"));
    edit->setFixedSize(26, 22);
    edit->setCursor(Qt::PointingHandCursor);
    SetUserData(edit); // a symbol, not a caption
    row->addWidget(swatch);
    row->addWidget(edit);
    row->addStretch();
    v_Swatches[size_t(Index)] = swatch;
    v_EditButtons[size_t(Index)] = edit;
    // Each button captures its own index, so EditColor knows which entry to open.
    connect(edit, &QToolButton::clicked, this, [this, Index] { EditColor(Index); });
    return holder;
}

// The swatches are filled from the colour table before hover routing is set up for the screen.
void TFrm_Colors::SetupUnit(CB_Hover HoverControls)
{
    ShowColors();
    THoverRouter::RouteScreen(this, std::move(HoverControls));
}

// Walks every entry, then the panel's own controls, so all hover texts follow the current
// language.
void TFrm_Colors::DefineShortHelp()
{
    for (int i = 0; i < EntryCount; ++i) {
        const TEntryHelp help = HelpOf(i);
        SetHoverMessage(v_Swatches[size_t(i)], help.Swatch);
        SetHoverMessage(v_EditButtons[size_t(i)], help.Button);
    }
    SetHoverMessage(Btn_ResetColors, 334);
    v_Panel->DefineShortHelp();
}

// Reads each colour back from TColors; fromRgba keeps the alpha byte in the fill.
void TFrm_Colors::ShowColors()
{
    for (int i = 0; i < EntryCount; ++i)
        v_Swatches[size_t(i)]->SetFill(QColor::fromRgba(TColors::GetColor(i)));
}

bool TFrm_Colors::IsEditing() const
{
    return !v_Panel->isHidden();
}

// Out-of-range indices are ignored. Reset stays disabled while the panel is open and is enabled
// again by ClosePanel. adjustSize runs before PlacePanel so the size it reads is current. raise
// keeps the panel above the cards, and focus goes to the square for the arrow keys.
void TFrm_Colors::EditColor(int Index)
{
    if (Index < 0 || Index >= EntryCount)
        return;
    v_Entry = Index;
    v_Panel->Edit(TColors::GetColor(Index));
    Btn_ResetColors->setEnabled(false);
    v_Panel->adjustSize();
    PlacePanel();
    v_Panel->show();
    v_Panel->raise();
    v_Panel->Picker()->Surface()->setFocus();
}

// Worked case: screen width 800, with the button's right edge at 700. The panel would start at
// 708, and a 320-wide panel would end at 1028, which is past 800. It therefore goes to the
// swatch's left: a swatch at 630 gives 630 − 8 − 320 = 302. Both x and y are then clamped into the
// screen, with y aligned to the button's top.
void TFrm_Colors::PlacePanel()
{
    if (v_Entry < 0)
        return;
    QWidget* edit = v_EditButtons[size_t(v_Entry)];
    const QPoint at = edit->mapTo(this, QPoint(edit->width() + kPanelGap, 0));
    const QSize size = v_Panel->sizeHint().expandedTo(v_Panel->minimumSizeHint());
    // Beside the swatch, kept inside the screen (to its left when there is no room on the right).
    int x = at.x();
    if (x + size.width() > width())
        x = v_Swatches[size_t(v_Entry)]->mapTo(this, QPoint(0, 0)).x() - kPanelGap - size.width();
    x = std::clamp(x, 0, std::max(0, width() - size.width()));
    const int y = std::clamp(at.y(), 0, std::max(0, height() - size.height()));
    v_Panel->setGeometry(x, y, size.width(), size.height());
}

// Keeps the open panel beside its entry and inside the screen after a resize.
void TFrm_Colors::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    if (IsEditing())
        PlacePanel();
}

// Focus returns to the edited entry's button. v_Entry goes back to −1, which PlacePanel and
// ContinueEdit test.
void TFrm_Colors::ClosePanel()
{
    v_Panel->hide();
    Btn_ResetColors->setEnabled(true);
    if (v_Entry >= 0)
        v_EditButtons[size_t(v_Entry)]->setFocus();
    v_Entry = -1;
}

// The swatch is filled from TColors::GetColor, not from the panel, so it shows what the table
// holds.
void TFrm_Colors::ContinueEdit()
{
    if (v_Entry >= 0) {
        TColors::SetColor(v_Entry, v_Panel->Preview());
        v_Swatches[size_t(v_Entry)]->SetFill(QColor::fromRgba(TColors::GetColor(v_Entry)));
    }
    ClosePanel();
}

// Discards the panel's colour; the table and the swatch stay as they were.
void TFrm_Colors::BackEdit()
{
    ClosePanel();
}

// Every swatch is refilled, since the reset touches all entries.
void TFrm_Colors::ResetColors()
{
    TColors::ResetColors();
    ShowColors();
}

} // namespace brisavent
