/*
 * Compresses report pictures on helper threads while the report is still being built, and hands
 * the compressed streams to the PDF writer on request. Add registers a picture under the mutex and
 * queues its index. Each helper runs Work, which takes indexes from the queue and encodes them in
 * EncodeHere with the lock released. Done streams move to a temporary file through Spill. Take,
 * Encoded and Finish wait on the same condition variable for an entry to be done, or encode it on
 * the calling thread if no one has started it. Decoded inflates a stream back into an RGB32 image.
 */
#include "PictureEncoder.h"

#include "PdfReporting.h"

#include <zlib.h>

#include <algorithm>

namespace brisavent {

// hardware_concurrency may report 0. The max with 2 keeps at least one helper: 8 cores give 7
// helpers, while 0 or 1 give 1.
TPictureEncoder::TPictureEncoder()
    : TPictureEncoder(int(std::max(2u, std::thread::hardware_concurrency())) - 1)
{
}

TPictureEncoder::TPictureEncoder(int Helpers)
{
    // A count of zero or less still starts one helper.
    for (int k = 0; k < std::max(1, Helpers); ++k)
        v_Helpers.emplace_back([this] { Work(); });
}

TPictureEncoder::~TPictureEncoder()
{
    {
        // The flag is set under the lock so that a helper between its predicate check and its wait
        // cannot miss the wake-up.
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

const TStoredPicture* TPictureEncoder::Add(const QImage& Picture)
{
    if (Picture.isNull())
        return nullptr;
    std::unique_lock lock(v_Mutex);
    // The cache key follows the shared QImage data, so adding a copy of an already added image
    // returns the first entry's handle.
    const qint64 key = Picture.cacheKey();
    if (const auto it = v_ByKey.find(key); it != v_ByKey.end())
        return &v_Entries[size_t(it->second)]->Stored;
    const int index = int(v_Entries.size());
    auto entry = std::make_unique<TEntry>();
    entry->Stored = {this, index, Picture.size()};
    entry->Picture = Picture;
    v_HeldBytes += PictureBytes(Picture);
    const TStoredPicture* stored = &entry->Stored;
    v_Entries.push_back(std::move(entry));
    v_ByKey[key] = index;
    v_Queue.push_back(index);
    v_Changed.notify_one();
    // The helpers are behind: the oldest waiting pictures are encoded here.
    while (v_HeldBytes > WaitingBytesLimit && !v_Queue.empty()) {
        const int oldest = v_Queue.front();
        v_Queue.pop_front();
        TEntry& e = *v_Entries[size_t(oldest)];
        // The queue can still hold indexes that WaitDone already encoded without popping them;
        // those are skipped.
        if (e.State == TEntry::Queued)
            EncodeHere(e, lock);
    }
    return stored;
}

void TPictureEncoder::EncodeHere(TEntry& Entry, std::unique_lock<std::mutex>& Lock) const
{
    // The entry is marked Working before unlocking, so that helpers and waiters do not encode it a
    // second time.
    Entry.State = TEntry::Working;
    const QImage picture = Entry.Picture;
    Lock.unlock();
    QByteArray encoded;
    try {
        // If encoding throws, the stream stays empty. Spill then keeps nothing, and Take reports
        // nothing for this picture.
        encoded = Encode(picture);
    } catch (...) {
        // Left empty: the writer reports the picture's failure.
    }
    Lock.lock();
    Entry.Encoded = std::move(encoded);
    // The stream is stored before the entry becomes Done, so waiters read its final place.
    Spill(Entry);
    Entry.State = TEntry::Done;
    // Only the compressed pixels stay.
    v_HeldBytes -= PictureBytes(Entry.Picture);
    Entry.Picture = QImage();
    // Every waiter wakes up and checks its own entry's state.
    v_Changed.notify_all();
}

void TPictureEncoder::Spill(TEntry& Entry) const
{
    // After one spill failure, this stream and every later one stay in memory.
    if (Entry.Encoded.isEmpty() || v_SpillFailed)
        return;
    if (!v_Spill) {
        v_Spill = std::make_unique<QTemporaryFile>();
        if (!v_Spill->open()) {
            v_SpillFailed = true;
            return;
        }
    }
    // A file that takes no more (a full disk) leaves the streams from here on in memory.
    if (!v_Spill->seek(v_SpillEnd) || v_Spill->write(Entry.Encoded) != Entry.Encoded.size()) {
        v_SpillFailed = true;
        return;
    }
    Entry.SpillOffset = v_SpillEnd;
    Entry.SpillSize = Entry.Encoded.size();
    v_SpillEnd += Entry.SpillSize;
    Entry.Encoded = QByteArray();
}

QByteArray TPictureEncoder::StreamOf(const TEntry& Entry) const
{
    if (Entry.SpillOffset < 0)
        return Entry.Encoded;
    QByteArray stream;
    if (v_Spill->seek(Entry.SpillOffset))
        stream = v_Spill->read(Entry.SpillSize);
    // A short read counts as a failed stream.
    return stream.size() == Entry.SpillSize ? stream : QByteArray();
}

void TPictureEncoder::WaitDone(TEntry& Entry, std::unique_lock<std::mutex>& Lock) const
{
    if (Entry.State == TEntry::Queued)
        EncodeHere(Entry, Lock);
    // If another thread is encoding the entry, wait here until it is Done.
    v_Changed.wait(Lock, [&] { return Entry.State == TEntry::Done; });
}

void TPictureEncoder::Work()
{
    std::unique_lock lock(v_Mutex);
    for (;;) {
        v_Changed.wait(lock, [this] { return v_Stop || !v_Queue.empty(); });
        // Stop is checked before the queue, so pictures still queued at shutdown are left
        // unencoded.
        if (v_Stop)
            return;
        const int index = v_Queue.front();
        v_Queue.pop_front();
        TEntry& entry = *v_Entries[size_t(index)];
        if (entry.State == TEntry::Queued)
            EncodeHere(entry, lock);
    }
}

TPictureEncoder::TEntry* TPictureEncoder::Find(const QImage& Picture) const
{
    const auto it = v_ByKey.find(Picture.cacheKey());
    return it == v_ByKey.end() ? nullptr : v_Entries[size_t(it->second)].get();
}

std::optional<QByteArray> TPictureEncoder::Take(const QImage& Picture) const
{
    std::unique_lock lock(v_Mutex);
    TEntry* entry = Find(Picture);
    if (!entry)
        return std::nullopt;
    WaitDone(*entry, lock);
    QByteArray stream = StreamOf(*entry);
    if (stream.isEmpty())
        return std::nullopt;
    return stream;
}

int TPictureEncoder::IndexOf(const TStoredPicture& Picture) const
{
    // A handle from another encoder, or one with an index out of range, gives -1.
    return Picture.Store == this && Picture.Index >= 0 && size_t(Picture.Index) < v_Entries.size() ? Picture.Index : -1;
}

void TPictureEncoder::Finish(const TStoredPicture& Picture) const
{
    std::unique_lock lock(v_Mutex);
    if (const int index = IndexOf(Picture); index >= 0)
        WaitDone(*v_Entries[size_t(index)], lock);
}

QByteArray TPictureEncoder::Encoded(const TStoredPicture& Picture) const
{
    std::unique_lock lock(v_Mutex);
    const int index = IndexOf(Picture);
    if (index < 0)
        return {};
    TEntry& entry = *v_Entries[size_t(index)];
    WaitDone(entry, lock);
    return StreamOf(entry);
}

QImage TPictureEncoder::Decoded(const TStoredPicture& Picture) const
{
    QByteArray encoded;
    {
        std::unique_lock lock(v_Mutex);
        const int index = IndexOf(Picture);
        if (index < 0)
            return {};
        const TEntry& entry = *v_Entries[size_t(index)];
        // Until the entry is Done, its original picture is still held and is returned as it is.
        if (entry.State != TEntry::Done)
            return entry.Picture;
        encoded = StreamOf(entry);
    }
    const QSize size = Picture.Size;
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull() || encoded.isEmpty())
        return {};
    // The stream holds 3 bytes per pixel with no row padding. For example, 100 x 50 pixels give a
    // row of 300 bytes and 15000 bytes in all, and the inflated length must match that exactly.
    const qsizetype row = qsizetype(size.width()) * 3;
    QByteArray pixels(row * size.height(), Qt::Uninitialized);
    uLongf length = uLongf(pixels.size());
    if (uncompress(reinterpret_cast<Bytef*>(pixels.data()), &length, reinterpret_cast<const Bytef*>(encoded.constData()),
                   uLong(encoded.size())) != Z_OK ||
        qsizetype(length) != pixels.size())
        return {};
    for (int y = 0; y < size.height(); ++y) {
        const auto* rgb = reinterpret_cast<const uchar*>(pixels.constData() + row * y);
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x, rgb += 3)
            line[x] = qRgb(rgb[0], rgb[1], rgb[2]);
    }
    return image;
}

qsizetype TPictureEncoder::HeldPictureBytes() const
{
    std::lock_guard lock(v_Mutex);
    return v_HeldBytes;
}

qsizetype TPictureEncoder::HeldEncodedBytes() const
{
    std::lock_guard lock(v_Mutex);
    qsizetype bytes = 0;
    for (const auto& entry : v_Entries)
        bytes += entry->Encoded.size();
    return bytes;
}

} // namespace brisavent
