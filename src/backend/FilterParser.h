#pragma once
// The filter texts of table requests, such as ((Fld_User_CLS_REF=2) AND (Fld_User_OBJ_REF=15)) or
// (Upper(Fld_Name) LIKE 'DQ%'), read into conditions on the table's fields. Field names are
// checked against the table and every value is taken in its field's kind, so that each database
// compares alike (SqlDialect.h turns a filter into SQL with bound parameters: no text of a request
// reaches SQL as SQL).
// Grammar:
//   filter     := term { "AND" term }
//   term       := "(" filter ")" | comparison
//   comparison := operand op literal
//   operand    := FIELD | "Upper" "(" FIELD ")"
//   op         := "=" | "<>" | "<" | "<=" | ">" | ">=" | "LIKE"
//   literal    := number | 'text' (a quote inside the text doubled)
// Keywords are matched ignoring case. Upper() and LIKE take text fields; a text field is compared
// with a text (a number is taken as the text it is written as), a number field with a number (a
// quoted number is taken as that number); binary fields are not compared. In LIKE patterns only
// % is a wildcard. Anything else is refused with a reason.

#include "ServerSchema.h"

#include <QString>

#include <cstdint>
#include <variant>
#include <vector>

namespace brisavent::backend {

using TSqlValue = std::variant<std::int64_t, double, QString>;

enum class TFilterOp { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual, Like };

// One comparison: a field of the table (its upper case when Upper), an operator and a value of
// the field's kind (a text for Upper and LIKE).
struct TFilterCondition {
    int Field = 0;
    bool Upper = false;
    TFilterOp Op = TFilterOp::Equal;
    TSqlValue Value;
};

// A filter as written: the conditions with the parentheses ('(' and ')') and the ANDs ('&')
// between them, in order. No parts: no filter.
struct TFilter {
    std::vector<std::variant<char, TFilterCondition>> Parts;
    bool IsEmpty() const { return Parts.empty(); }
};

struct TFilterResult {
    bool Ok = false;
    TFilter Filter;
    QString Error;  // why the filter was refused
};

// Limits that keep a hostile filter cheap to refuse.
inline constexpr int kMaxFilterLength = 4096;
inline constexpr int kMaxFilterDepth = 32;
inline constexpr int kMaxFilterConditions = 64;

TFilterResult ParseFilter(const QString& Text, const TServerTable& Table);

} // namespace brisavent::backend
