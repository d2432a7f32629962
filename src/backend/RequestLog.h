#pragma once
// The request log of brisavent-server ("requests.log" in its data folder, readable by its owner
// only): one line per answer. Whatever a request brings is escaped before it is written (control
// characters, backslashes and bytes that are not UTF-8 become \xNN, line and direction marks
// \uNNNN; in the fields before the last one spaces too) and cut to a bound, so that a line stays one line of bounded size and the file cannot be
// used to smuggle terminal sequences; the file moves to "requests.log.1" when it reaches its size
// bound, so the two together never hold much more than twice that.

#include <QString>

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace brisavent::backend {

class TRequestLog {
public:
    TRequestLog(QString Path, std::int64_t MaxBytes);
    ~TRequestLog();
    TRequestLog(const TRequestLog&) = delete;
    TRequestLog& operator=(const TRequestLog&) = delete;

    // Opens (creating) the file with owner-only permissions; false when it cannot.
    bool Open();
    // Appends Line and a line end, from any thread; rotates the file when it is full.
    void Write(const std::string& Line);

    // Text as the log shows it: at most MaxBytes of escaped text, and when Text is longer, a
    // marker with the number of bytes left out.
    static std::string Escaped(std::string_view Text, size_t MaxBytes);
    // The same for a field in the middle of a line, which the next field follows after a space:
    // spaces and the characters that read as one are escaped too (a space becomes \x20), and a
    // field that reads "-" (the mark of a field the request did not get to) becomes \x2D, so that
    // no value can pass for the fields that follow it.
    static std::string EscapedField(std::string_view Text, size_t MaxBytes);

private:
    static std::string Escape(std::string_view Text, size_t MaxBytes, bool Field);
    int OpenFile();

    QString v_Path;
    std::int64_t v_MaxBytes;
    std::int64_t v_Size = 0;
    int v_Fd = -1;
    std::mutex v_Mutex;
};

} // namespace brisavent::backend
