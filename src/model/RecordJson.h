#pragma once
// Fills a record from a JSON object whose members are named by the field word without "Fld_"
// ("LengthMin", "AkLengthWidth", "K63"), as the catalogue files and the command-line tools write them.

#include "MetaData.h"

#include <QIODevice>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>

namespace brisavent {

class TRepObject;

// Members the record does not have are ignored, missing ones keep their initial values. False,
// with Error naming the member, when a member has the wrong kind or an integer is out of range;
// the record may then be partly filled.
bool FillRecordFromJson(TRepObject& Record, const QJsonObject& Object, QString& Error);

// The object without its identity ("ID") and its links (members ending in "_REF"): what a caller
// may set on a record that it links and stores itself.
QJsonObject WithoutIdentity(QJsonObject Object);

// Reads Device (open for reading; Name is what the messages call it) as one JSON object of at most
// MaxSize bytes. False, with Error, for a larger input or one that is not a JSON object.
bool ReadJsonObject(QIODevice& Device, const QString& Name, qint64 MaxSize, QJsonObject& Object, QString& Error);
// The same for the file Path.
bool ReadJsonObjectFile(const QString& Path, qint64 MaxSize, QJsonObject& Object, QString& Error);

// Reads a catalogue file: a JSON object whose member ArrayKey is an array of records, each made
// by Make and filled by FillRecordFromJson. Files over MaxRecordFileSize are refused. False, with
// Error naming the file, when the file cannot be read or a record is not valid.
bool ReadRecordFile(const QString& Path, const QString& ArrayKey, const std::function<std::unique_ptr<TRepObject>()>& Make,
                    TObjectList& Records, QString& Error);
constexpr qint64 MaxRecordFileSize = 64 * 1024 * 1024;

} // namespace brisavent
