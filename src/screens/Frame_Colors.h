#pragma once
// The Colors screen: the 37 colours of the views, the simulation and the report, each as a swatch
// with an edit button, in groups; an editing panel with a colour picker and the three colour
// bytes; and "Reset Colors", which puts the built-in colours back. A colour changes in the
// colour table only when its panel is closed with "Continue".

#include "PreferenceStores.h"
#include "ScreenKit.h"

#include <QColor>
#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QToolButton;

namespace brisavent {

class TRectangle;

// Saturation (across) and value (down) of one hue; the circle marks the colour. The arrow keys
// move the circle.
class TColorSurface : public QWidget {
public:
    explicit TColorSurface(QWidget* Parent = nullptr);
    void SetHue(int Hue);
    void SetSaturationValue(int Saturation, int Value);
    int Saturation() const { return v_Saturation; }
    int Value() const { return v_Value; }
    std::function<void()> Changed;
    QSize sizeHint() const override { return {160, 160}; }

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void PickAt(const QPointF& Pos);
    int v_Hue = 0;
    int v_Saturation = 255;
    int v_Value = 255;
};

// The platform's colour panel: the colour surface and, at its right, the scroll bar of the hue.
class TColorPicker : public QWidget {
public:
    explicit TColorPicker(QWidget* Parent = nullptr);
    // Shows the colour (its alpha is ignored here).
    void SetColor(const QColor& Color);
    QColor Color() const;
    std::function<void()> Changed;
    TColorSurface* Surface() const { return v_Surface; }
    QSlider* HueBar() const { return v_Hue; }

private:
    TColorSurface* v_Surface;
    QSlider* v_Hue;
    bool v_Setting = false;
};

// The editing panel of one colour.
class TFrm_EditColor : public QWidget {
public:
    explicit TFrm_EditColor(QWidget* Parent = nullptr);
    // Takes the colour to edit: the picker, the preview and the byte fields show it.
    void Edit(TColor Color);
    TColor Preview() const { return v_Color; }
    // Reads a byte field as it is committed: a text that is not an integer gives 0, a negative
    // value 0, a value of 256 or more 255.
    static int ReadByte(const QString& Text);
    // Commits byte field Index (0 red, 1 green, 2 blue) as leaving it does.
    void CommitByte(int Index);
    void DefineShortHelp();

    TColorPicker* Picker() const { return v_Picker; }
    QLineEdit* ByteEdit(int Index) const { return v_Bytes[size_t(Index)]; }
    QPushButton* ContinueButton() const { return Btn_Continue; }
    QPushButton* BackButton() const { return Btn_Back; }
    std::function<void()> Continue;
    std::function<void()> Back;

protected:
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void ShowColor(bool MovePicker);

    TColor v_Color = 0xFF000000;
    TColorPicker* v_Picker;
    TRectangle* Rect_Preview;
    std::array<QLineEdit*, 3> v_Bytes{};
    QPushButton* Btn_Continue;
    QPushButton* Btn_Back;
};

class TFrm_Colors : public QWidget {
public:
    static constexpr int EntryCount = 37;

    explicit TFrm_Colors(QWidget* Parent = nullptr);
    void SetupUnit(CB_Hover HoverControls);
    // Shows every entry of the colour table.
    void ShowColors();
    void DefineShortHelp();

    // Opens the editing panel for entry Index beside its swatch.
    void EditColor(int Index);
    // The panel's buttons.
    void ContinueEdit();
    void BackEdit();
    void ResetColors();

    bool IsEditing() const;
    int EditedEntry() const { return v_Entry; }
    TRectangle* Swatch(int Index) const { return v_Swatches[size_t(Index)]; }
    QToolButton* EditButton(int Index) const { return v_EditButtons[size_t(Index)]; }
    TFrm_EditColor* Panel() const { return v_Panel; }
    QPushButton* ResetButton() const { return Btn_ResetColors; }

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    // A swatch with its edit button for entry Index.
    QWidget* Entry(int Index, QWidget* Parent);
    void PlacePanel();
    void ClosePanel();

    std::array<TRectangle*, EntryCount> v_Swatches{};
    std::array<QToolButton*, EntryCount> v_EditButtons{};
    TFrm_EditColor* v_Panel;
    QPushButton* Btn_ResetColors;
    int v_Entry = -1;
};

} // namespace brisavent
