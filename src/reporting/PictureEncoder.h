#pragma once
// Encodes a report's pictures for its PDF file in the background while the report is still being
// built: the simulation runs and the pictures of the next rooms go on on one core while the
// compression of the pictures made so far goes on on the other. The PDF writer takes the encoded
// stream of a picture it was handed, waiting for it when it is still being encoded, or encodes it
// itself when no helper has begun it yet.
//
// A picture the encoder holds leaves memory once it is encoded: only its size stays, and its
// compressed pixels go to a temporary file (kept in memory only when that file cannot be written),
// so that a report of any number of rooms keeps neither its rooms' pictures nor their streams in
// memory. When the helpers fall behind, the thread that adds pictures encodes the oldest waiting
// one itself, so that the pictures waiting for their turn stay within a bound too.

#include "StoredPicture.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QTemporaryFile>

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace brisavent {

class TPictureEncoder {
public:
    // Helpers threads: the cores beside the one building the report (at least one).
    TPictureEncoder();
    explicit TPictureEncoder(int Helpers);
    ~TPictureEncoder();
    TPictureEncoder(const TPictureEncoder&) = delete;
    TPictureEncoder& operator=(const TPictureEncoder&) = delete;

    // Queues Picture (its pixels composited over white and compressed, as TPDFReporting writes
    // them). A picture queued before (the same QImage data) is not queued again. Returns what
    // stands for the picture from now on (valid as long as the encoder); null for a null picture.
    const TStoredPicture* Add(const QImage& Picture);
    // The compressed pixels of Picture when it was queued: waits while a helper encodes it,
    // encodes it here when none has begun. Nothing for a picture never queued.
    std::optional<QByteArray> Take(const QImage& Picture) const;
    // The compressed pixels of a picture of this encoder (empty when encoding it failed).
    QByteArray Encoded(const TStoredPicture& Picture) const;
    // Waits until the picture is encoded, encoding it here when no helper has begun it.
    void Finish(const TStoredPicture& Picture) const;
    // The picture as the file shows it: the picture itself while it waits to be encoded, else its
    // pixels decompressed (RGB on white). Null when it cannot be had.
    QImage Decoded(const TStoredPicture& Picture) const;
    // The compressed pixels of a picture.
    static QByteArray Encode(const QImage& Picture);
    // The pixels of pictures that wait to be encoded, at most (bytes) before the adding thread
    // encodes some itself.
    static constexpr qsizetype WaitingBytesLimit = qsizetype(48) << 20;
    // Bytes of decoded pictures the encoder holds now (waiting or being encoded).
    qsizetype HeldPictureBytes() const;
    // Bytes of compressed pixels the encoder holds in memory (not in its temporary file).
    qsizetype HeldEncodedBytes() const;

private:
    struct TEntry {
        TStoredPicture Stored;
        QImage Picture;   // until encoded
        enum { Queued, Working, Done } State = Queued;
        QByteArray Encoded;       // when not in the temporary file
        qint64 SpillOffset = -1;  // where in the temporary file
        qsizetype SpillSize = 0;
    };
    void Work();
    // Encodes a queued entry on the calling thread; the lock is held on entry and on return.
    void EncodeHere(TEntry& Entry, std::unique_lock<std::mutex>& Lock) const;
    void WaitDone(TEntry& Entry, std::unique_lock<std::mutex>& Lock) const;
    TEntry* Find(const QImage& Picture) const;
    // The index of a picture of this encoder, or -1.
    int IndexOf(const TStoredPicture& Picture) const;
    // Keeps the stream of a done entry in the temporary file when it can; the lock is held.
    void Spill(TEntry& Entry) const;
    // The stream of a done entry; the lock is held.
    QByteArray StreamOf(const TEntry& Entry) const;
    static qsizetype PictureBytes(const QImage& Picture) { return Picture.sizeInBytes(); }

    mutable std::mutex v_Mutex;
    mutable std::condition_variable v_Changed;
    std::vector<std::unique_ptr<TEntry>> v_Entries;   // by index
    std::map<qint64, int> v_ByKey;                    // QImage::cacheKey -> index
    mutable std::deque<int> v_Queue;
    mutable qsizetype v_HeldBytes = 0;
    mutable std::unique_ptr<QTemporaryFile> v_Spill;
    mutable bool v_SpillFailed = false;
    mutable qint64 v_SpillEnd = 0;
    bool v_Stop = false;
    std::vector<std::thread> v_Helpers;
};

} // namespace brisavent
