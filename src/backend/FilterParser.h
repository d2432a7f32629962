#pragma once
// The filter texts of table requests, such as ((Fld_User_CLS_REF=2) AND (Fld_User_OBJ_REF=15)) or
// (Upper(Fld_Name) LIKE 'DQ%'), turned into a parameterised SQL condition. Field names are checked
// against the table; values become bound parameters, so no text of a request reaches SQL as SQL.
// Grammar:
//   filter     := term { "AND" term }
//   term       := "(" filter ")" | comparison
//   comparison := operand op literal
//   operand    := FIELD | "Upper" "(" FIELD ")"
//   op         := "=" | "<>" | "<" | "<=" | ">" | ">=" | "LIKE"
//   literal    := number | 'text' (a quote inside the text doubled)
// Keywords are matched ignoring case. Anything else is refused with a reason.

#include "ServerSchema.h"

#include <QString>

#include <cstdint>
#include <variant>
#include <vector>

namespace brisavent::backend {

using TSqlValue = std::variant<std::int64_t, double, QString>;

struct TSqlFilter {
    QString Sql;                    // the condition with "?" placeholders; empty for no filter
    std::vector<TSqlValue> Params;  // the values of the placeholders, in order
};

struct TFilterResult {
    bool Ok = false;
    TSqlFilter Filter;
    QString Error;  // why the filter was refused
};

// Limits that keep a hostile filter cheap to refuse.
inline constexpr int kMaxFilterLength = 4096;
inline constexpr int kMaxFilterDepth = 32;
inline constexpr int kMaxFilterConditions = 64;

TFilterResult ParseFilter(const QString& Text, const TServerTable& Table);

} // namespace brisavent::backend
