#pragma once
// Encodes a report's pictures for its PDF file in the background while the report is still being
// built: the simulation runs and the pictures of the next rooms go on on one core while the
// compression of the pictures made so far goes on on the other. The PDF writer takes the encoded
// stream of a picture it was handed, waiting for it when it is still being encoded, or encodes it
// itself when no helper has begun it yet.
//
// A picture the encoder holds leaves memory once it is encoded: only its size and its compressed
// pixels stay, so that a report of any number of rooms keeps no room's pictures decoded. When the
// helpers fall behind, the thread that adds pictures encodes the oldest waiting one itself, so
// that the pictures waiting for their turn stay within a bound too.

#include "StoredPicture.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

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

private:
    struct TEntry {
        TStoredPicture Stored;
        QImage Picture;   // until encoded
        enum { Queued, Working, Done } State = Queued;
        QByteArray Encoded;
    };
    void Work();
    // Encodes a queued entry on the calling thread; the lock is held on entry and on return.
    void EncodeHere(TEntry& Entry, std::unique_lock<std::mutex>& Lock) const;
    void WaitDone(TEntry& Entry, std::unique_lock<std::mutex>& Lock) const;
    TEntry* Find(const QImage& Picture) const;
    static qsizetype PictureBytes(const QImage& Picture) { return Picture.sizeInBytes(); }

    mutable std::mutex v_Mutex;
    mutable std::condition_variable v_Changed;
    std::vector<std::unique_ptr<TEntry>> v_Entries;   // by index
    std::map<qint64, int> v_ByKey;                    // QImage::cacheKey -> index
    mutable std::deque<int> v_Queue;
    mutable qsizetype v_HeldBytes = 0;
    bool v_Stop = false;
    std::vector<std::thread> v_Helpers;
};

} // namespace brisavent
