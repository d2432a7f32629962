#pragma once
// Encodes a report's pictures for its PDF file in the background while the report is still being
// built: the simulation runs and the pictures of the next rooms go on on one core while the
// compression of the pictures made so far goes on on the other. The PDF writer takes the encoded
// stream of a picture it was handed, waiting for it when it is still being encoded, or encodes it
// itself when no helper has begun it yet.

#include <QByteArray>
#include <QImage>

#include <condition_variable>
#include <deque>
#include <map>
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
    // them). A picture queued before (the same QImage data) is not queued again.
    void Add(const QImage& Picture);
    // The compressed pixels of Picture when it was queued: waits while a helper encodes it,
    // encodes it here when none has begun. Nothing for a picture never queued.
    std::optional<QByteArray> Take(const QImage& Picture) const;
    // The compressed pixels of a picture.
    static QByteArray Encode(const QImage& Picture);

private:
    struct TEntry {
        QImage Picture;
        enum { Queued, Working, Done } State = Queued;
        QByteArray Encoded;
    };
    void Work();

    mutable std::mutex v_Mutex;
    mutable std::condition_variable v_Changed;
    mutable std::map<qint64, TEntry> v_Entries; // by QImage::cacheKey
    mutable std::deque<qint64> v_Queue;
    bool v_Stop = false;
    std::vector<std::thread> v_Helpers;
};

} // namespace brisavent
