#pragma once
// Fills a record from a JSON object whose members are named by the field word without "Fld_"
// ("LengthMin", "AkLengthWidth", "K63"), as the catalogue files and the command-line tools write them.

#include <QJsonObject>
#include <QString>

namespace brisavent {

class TRepObject;

// Members the record does not have are ignored, missing ones keep their initial values. False,
// with Error naming the member, when a member has the wrong kind or an integer is out of range;
// the record may then be partly filled.
bool FillRecordFromJson(TRepObject& Record, const QJsonObject& Object, QString& Error);

} // namespace brisavent
