#pragma once
// The values the server stores and the text that requests and answers carry for them.

#include "ServerSchema.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <utility>
#include <variant>
#include <vector>

namespace brisavent::backend {

// A stored value: nothing (a binary field without data), an integer, a double, a text, bytes.
using TCellValue = std::variant<std::monostate, std::int64_t, double, QString, QByteArray>;

// One record, aligned with the table's fields.
using TRecord = std::vector<TCellValue>;

// Field index and value pairs of an insert or update.
using TFieldValues = std::vector<std::pair<int, TCellValue>>;

// The value of a field from its text in a request (numbers with "." only and at most one sign,
// booleans 0/1, binary as padded Base64, which may be broken into lines, texts without the NUL
// character, which no database keeps alike). An empty text gives the field's initial value.
// False, with the reason in Error, when the text does not fit the field's kind.
bool TextToCell(TFieldKind Kind, const QString& Text, TCellValue& Value, QString& Error);
// The text of a stored value as answers carry it: integers in decimal, doubles in their
// shortest exact form with ".", binary as Base64, nothing as an empty text.
QString CellToText(TFieldKind Kind, const TCellValue& Value);

} // namespace brisavent::backend
