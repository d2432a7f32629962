#include "PictureEncoder.h"

#include "PdfReporting.h"

#include <algorithm>

namespace brisavent {

TPictureEncoder::TPictureEncoder()
    : TPictureEncoder(int(std::max(2u, std::thread::hardware_concurrency())) - 1)
{
}

TPictureEncoder::TPictureEncoder(int Helpers)
{
    for (int k = 0; k < std::max(1, Helpers); ++k)
        v_Helpers.emplace_back([this] { Work(); });
}

TPictureEncoder::~TPictureEncoder()
{
    {
        std::lock_guard lock(v_Mutex);
        v_Stop = true;
    }
    v_Changed.notify_all();
    for (std::thread& t : v_Helpers)
        t.join();
}

QByteArray TPictureEncoder::Encode(const QImage& Picture)
{
    return TPDFReporting::FlateEncode(TPDFReporting::EncodeImagePixels(Picture));
}

void TPictureEncoder::Add(const QImage& Picture)
{
    if (Picture.isNull())
        return;
    {
        std::lock_guard lock(v_Mutex);
        const qint64 key = Picture.cacheKey();
        if (v_Entries.count(key))
            return;
        v_Entries[key].Picture = Picture;
        v_Queue.push_back(key);
    }
    v_Changed.notify_one();
}

void TPictureEncoder::Work()
{
    std::unique_lock lock(v_Mutex);
    for (;;) {
        v_Changed.wait(lock, [this] { return v_Stop || !v_Queue.empty(); });
        if (v_Stop)
            return;
        const qint64 key = v_Queue.front();
        v_Queue.pop_front();
        TEntry& entry = v_Entries[key];
        if (entry.State != TEntry::Queued)
            continue;
        entry.State = TEntry::Working;
        const QImage picture = entry.Picture;
        lock.unlock();
        QByteArray encoded;
        try {
            encoded = Encode(picture);
        } catch (...) {
            // Left empty: the writer encodes the picture itself and reports the failure.
        }
        lock.lock();
        entry.Encoded = std::move(encoded);
        entry.State = TEntry::Done;
        v_Changed.notify_all();
    }
}

std::optional<QByteArray> TPictureEncoder::Take(const QImage& Picture) const
{
    std::unique_lock lock(v_Mutex);
    const auto it = v_Entries.find(Picture.cacheKey());
    if (it == v_Entries.end())
        return std::nullopt;
    TEntry& entry = it->second;
    if (entry.State == TEntry::Queued) {
        // No helper has begun it: encoded here, the helpers going on with the others.
        entry.State = TEntry::Working;
        lock.unlock();
        QByteArray encoded;
        try {
            encoded = Encode(Picture);
        } catch (...) {
            lock.lock();
            entry.State = TEntry::Done;
            v_Changed.notify_all();
            throw;
        }
        lock.lock();
        entry.Encoded = encoded;
        entry.State = TEntry::Done;
        v_Changed.notify_all();
        return encoded;
    }
    v_Changed.wait(lock, [&] { return entry.State == TEntry::Done; });
    if (entry.Encoded.isEmpty())
        return std::nullopt;
    return entry.Encoded;
}

} // namespace brisavent
