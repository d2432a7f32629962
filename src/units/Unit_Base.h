#pragma once
// Physical quantities: each is held in one internal unit and shown in the display unit the user
// chose. A TBaseUnit describes one quantity (its table of display units and its current unit);
// the quantity classes (TLength, TAirflow, ...) give class-level access to their description.

#include <QString>

#include <vector>

namespace brisavent {

struct TUnitEntry {
    bool HasOffset;     // the offset is applied when converting
    int TextMsg;        // catalogue message of the unit's symbol
    int Resolution;     // decimals shown in this unit
    double Factor;      // (value - offset) x factor = internal value
    double Offset;      // the unit's zero point, in this unit
    double SmallStep;   // input increments, in this unit
    double LargeStep;
};

class TBaseUnit {
public:
    TBaseUnit(QString Word, int NameMsg, std::vector<TUnitEntry> Table);
    TBaseUnit(const TBaseUnit&) = delete;
    TBaseUnit& operator=(const TBaseUnit&) = delete;

    QString AsString() const;            // the quantity's name
    QString DefaultDimAsString() const;  // the text of unit 0
    QString CurrentDimAsString() const;
    QString DimAsString(int DimIndex) const; // empty outside the table
    int GetCurrentIndex() const { return v_CurrentIndex; }
    void SetCurrentIndex(int DimIndex);  // outside the table: 0
    int GetResolution(int DimIndex) const; // 0 outside the table
    double Convert(int FromDimIndex, int ToDimIndex, double TheVal) const;
    // The current unit's steps, in the internal unit.
    void GetIncrements(double& SmallIncrement, double& LargeIncrement) const;
    QString DimValueAsResString(double TheValue, int Resolution, int TheWidth = 0) const;

    QString DimValueAsString(double TheValue, int TheWidth = 0) const;
    // The value followed by the current unit's text, a space between them (see WithUnit).
    QString DimValueAsUnitResString(double TheValue, int Resolution, int TheWidth = 0) const;
    QString DimValueAsUnitString(double TheValue, bool ZeroIsChar, QChar ZeroChar, int TheWidth = 0) const;

    // The quantity's word in lower case ("length", "airflow", ...) and its table.
    const QString& Word() const { return v_Word; }
    int NameMsg() const { return v_NameMsg; }
    int Count() const { return int(v_Table.size()); }
    const TUnitEntry& Entry(int DimIndex) const { return v_Table.at(size_t(DimIndex)); }

    // Every quantity, in the order the units screen lists them; lookup by word.
    // Number and Unit as shown together: a space between them, except for the marks °, ′ and ″
    // (also written ' and "), which follow the number directly.
    static QString WithUnit(const QString& Number, const QString& Unit);

    static const std::vector<TBaseUnit*>& All();
    static TBaseUnit* ByWord(const QString& Word);

private:
    bool Valid(int DimIndex) const { return DimIndex >= 0 && DimIndex < Count(); }

    QString v_Word;
    int v_NameMsg;
    std::vector<TUnitEntry> v_Table;
    int v_CurrentIndex = 0;
};

// Class-level access to one quantity: TLength::Convert(...), TAirflow::SetCurrentIndex(...).
template <class Q>
class TQuantity {
public:
    TQuantity() = delete;
    static TBaseUnit& Unit();
    static QString AsString() { return Unit().AsString(); }
    static QString DefaultDimAsString() { return Unit().DefaultDimAsString(); }
    static QString CurrentDimAsString() { return Unit().CurrentDimAsString(); }
    static QString DimAsString(int DimIndex) { return Unit().DimAsString(DimIndex); }
    static int GetCurrentIndex() { return Unit().GetCurrentIndex(); }
    static void SetCurrentIndex(int DimIndex) { Unit().SetCurrentIndex(DimIndex); }
    static int GetResolution(int DimIndex) { return Unit().GetResolution(DimIndex); }
    static double Convert(int FromDimIndex, int ToDimIndex, double TheVal) { return Unit().Convert(FromDimIndex, ToDimIndex, TheVal); }
    static void GetIncrements(double& SmallIncrement, double& LargeIncrement) { Unit().GetIncrements(SmallIncrement, LargeIncrement); }
    static QString DimValueAsResString(double TheValue, int Resolution, int TheWidth = 0) { return Unit().DimValueAsResString(TheValue, Resolution, TheWidth); }
    static QString DimValueAsString(double TheValue, int TheWidth = 0) { return Unit().DimValueAsString(TheValue, TheWidth); }
    static QString DimValueAsUnitResString(double TheValue, int Resolution, int TheWidth = 0) { return Unit().DimValueAsUnitResString(TheValue, Resolution, TheWidth); }
    static QString DimValueAsUnitString(double TheValue, bool ZeroIsChar, QChar ZeroChar, int TheWidth = 0) { return Unit().DimValueAsUnitString(TheValue, ZeroIsChar, ZeroChar, TheWidth); }
};

} // namespace brisavent
