/*
 * Reads one HTTP request from bytes fed in pieces, as a state machine. Feed hands bytes to
 * FeedHead until the head's blank line, then ParseHead checks the request line and headers,
 * settles the framing and moves to Body or Done. FeedBody then gathers a Content-Length body or
 * walks the chunked states: size line, data, CR LF, then trailers. Any refusal goes through Fail,
 * after which Feed takes nothing. Each call returns the bytes it used, so bytes past the head or
 * the request stay with the caller.
 */
#include "HttpParser.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>

namespace brisavent::backend {

namespace {

// Bounds a chunk-size line with its extension, so a line that never gets its LF cannot grow
// without end; past it the request fails with 400.
constexpr size_t kMaxChunkLine = 1024;

bool IsTokenChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

std::string Lower(std::string Text)
{
    // The cast to unsigned char keeps std::tolower defined for bytes above 0x7f.
    std::transform(Text.begin(), Text.end(), Text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return Text;
}

std::string TrimmedBlanks(const std::string& Text)
{
    // Only space and tab are trimmed, the blanks HTTP allows around a field value.
    size_t first = 0, last = Text.size();
    while (first < last && (Text[first] == ' ' || Text[first] == '\t'))
        ++first;
    while (last > first && (Text[last - 1] == ' ' || Text[last - 1] == '\t'))
        --last;
    return Text.substr(first, last - first);
}

// True when the comma-separated list Value holds Token (ignoring case).
bool HasToken(const std::string& Value, const char* Token)
{
    size_t start = 0;
    const std::string lower = Lower(Value);
    // The <= also visits the item after the last comma. For "Keep-Alive, close": "keep-alive" is
    // checked first, then " close" trims to "close" and matches. Then start passes the end and the
    // loop stops.
    while (start <= lower.size()) {
        // std::min turns a missing comma (npos) into the end of the text.
        const size_t comma = std::min(lower.find(',', start), lower.size());
        if (TrimmedBlanks(lower.substr(start, comma - start)) == Token)
            return true;
        start = comma + 1;
    }
    return false;
}

// Percent-decodes a path; false when an escape is malformed.
bool DecodePath(const std::string& Raw, std::string& Path)
{
    Path.clear();
    for (size_t i = 0; i < Raw.size(); ++i) {
        if (Raw[i] != '%') {
            Path.push_back(Raw[i]);
            continue;
        }
        unsigned value = 0;
        const char* digits = Raw.data() + i + 1;
        // Exactly two hex digits must follow '%', so "%2F" gives '/', while "%2" at the end or
        // "%zz" refuses the path.
        if (i + 2 >= Raw.size() || std::from_chars(digits, digits + 2, value, 16).ptr != digits + 2)
            return false;
        Path.push_back(char(value));
        i += 2;
    }
    return true;
}

} // namespace

THttpRequestParser::THttpRequestParser(const THttpParseLimits& Limits) : v_Limits(Limits) {}

void THttpRequestParser::Fail(int Status)
{
    v_State = TState::Failed;
    v_FailStatus = Status;
}

// In Done or Failed nothing is taken and 0 is returned, so the bytes stay with the caller.
size_t THttpRequestParser::Feed(const char* Data, size_t Size)
{
    switch (v_State) {
    case TState::Head: return FeedHead(Data, Size);
    case TState::Body: return FeedBody(Data, Size);
    default: return 0;
    }
}

size_t THttpRequestParser::FeedHead(const char* Data, size_t Size)
{
    size_t i = 0;
    // Blank-line bytes count as a start too; the server uses this to swap the idle deadline for
    // the head deadline.
    if (Size > 0)
        v_Started = true;
    if (v_Head.empty()) {
        // A blank line or two before a request is tolerated (some clients send one after a body),
        // each ended by CR LF like every line.
        for (; i < Size && (Data[i] == '\r' || Data[i] == '\n'); ++i) {
            const bool lineEnd = Data[i] == '\n';
            // An LF is accepted only after a CR, and a CR only when no LF is due. At most 4 bytes,
            // i.e. two CR LF pairs, are skipped. v_BlankCr carries a pending CR across Feed calls.
            if (lineEnd != v_BlankCr || ++v_Blank > 4) {
                Fail(400);
                return i + 1;
            }
            v_BlankCr = !lineEnd;
        }
        // A request byte arriving while a CR still waits for its LF is refused.
        if (i < Size && v_BlankCr) {
            Fail(400);
            return i + 1;
        }
    }
    for (; i < Size; ++i) {
        const char c = Data[i];
        v_Head.push_back(c);
        const size_t n = v_Head.size();
        // Every line ends with CR LF: a bare LF is where two readers could disagree on the lines.
        if (c == '\n' && (n < 2 || v_Head[n - 2] != '\r'))
            Fail(400);
        else if (v_LineBytes == 0) {
            // The request line's length, CR LF included, is kept once its LF arrives. Until then
            // the whole head is the request line and is bounded by MaxRequestLine (414).
            if (c == '\n')
                v_LineBytes = n;
            else if (n > v_Limits.MaxRequestLine)
                Fail(414);
        } else if (n - v_LineBytes > v_Limits.MaxHeaderBytes + 2) {
            Fail(431);
        }
        if (v_State == TState::Failed)
            return i + 1;
        // The head ends at CR LF CR LF. Returning just past it leaves any body bytes unread, so
        // the request can be refused before its body.
        if (c == '\n' && n >= 4 && v_Head.compare(n - 4, 4, "\r\n\r\n") == 0) {
            ParseHead();
            return i + 1;
        }
    }
    return Size;
}

bool THttpRequestParser::ParseRequestLine(const std::string& Line)
{
    const size_t sp1 = Line.find(' ');
    const size_t sp2 = sp1 == std::string::npos ? std::string::npos : Line.find(' ', sp1 + 1);
    // Exactly two spaces are required: "GET /a HTTP/1.1" passes, while "GET /a b HTTP/1.1" has a
    // third space and fails.
    if (sp2 == std::string::npos || Line.find(' ', sp2 + 1) != std::string::npos) {
        Fail(400);
        return false;
    }
    const std::string method = Line.substr(0, sp1), target = Line.substr(sp1 + 1, sp2 - sp1 - 1), version = Line.substr(sp2 + 1);
    const bool methodOk = !method.empty() && method.size() <= 16 &&
                          std::all_of(method.begin(), method.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    // Only origin-form targets pass. Spaces, control bytes and bytes past 0x7e are refused.
    const bool targetOk = !target.empty() && target[0] == '/' &&
                          std::all_of(target.begin(), target.end(), [](char c) { return c > 0x20 && c < 0x7f; });
    if (!methodOk || !targetOk || version.rfind("HTTP/", 0) != 0) {
        Fail(400);
        return false;
    }
    // A malformed version was already refused with 400; a well-formed but unsupported one like
    // "HTTP/2.0" gets 505.
    if (version != "HTTP/1.1" && version != "HTTP/1.0") {
        Fail(505);
        return false;
    }
    std::string path;
    // Only the part before '?' is decoded; the query stays raw in target.
    if (!DecodePath(target.substr(0, target.find('?')), path)) {
        Fail(400);
        return false;
    }
    // The request is filled only once every check has passed.
    v_Request.method = method;
    v_Request.target = target;
    v_Request.path = path;
    v_Request.version = version;
    return true;
}

void THttpRequestParser::ParseHead()
{
    // v_Head always ends with CR LF CR LF, so each line has its LF. The list ends with the empty
    // line that closed the head.
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < v_Head.size()) {
        const size_t nl = v_Head.find('\n', start);
        std::string line = v_Head.substr(start, nl - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = nl + 1;
    }
    // The raw head is freed before the body is read.
    v_Head.clear();
    v_Head.shrink_to_fit();
    if (lines.empty() || !ParseRequestLine(lines.front()))
        return v_State == TState::Failed ? void() : Fail(400);
    size_t count = 0;
    for (size_t i = 1; i < lines.size() && !lines[i].empty(); ++i) {
        const std::string& line = lines[i];
        // A folded line (starting with a blank) is obsolete and a known way to confuse framing: its
        // name is not a token, so it is refused with every other malformed line.
        const size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0 || !std::all_of(line.begin(), line.begin() + colon, IsTokenChar))
            return Fail(400);
        const std::string value = TrimmedBlanks(line.substr(colon + 1));
        if (std::any_of(value.begin(), value.end(), [](char c) { return (c >= 0 && c < 0x20 && c != '\t') || c == 0x7f; }))
            return Fail(400);
        // The header count is checked per line, so the 101st header line, at the default limit of
        // 100, gets 431.
        if (++count > v_Limits.MaxHeaders)
            return Fail(431);
        // Repeated fields are kept side by side, so the counts below see duplicates.
        v_Request.headers.emplace(line.substr(0, colon), value);
    }

    const httplib::Request& r = v_Request;
    const size_t encodings = r.get_header_value_count("Transfer-Encoding");
    const size_t lengths = r.get_header_value_count("Content-Length");
    if (encodings > 0) {
        // HTTP/1.0 has no transfer codings: such a message's framing is faulty (a proxy in front
        // may have read it by its length).
        if (lengths > 0 || encodings > 1 || r.version == "HTTP/1.0")
            return Fail(400);
        // Only the exact single coding "chunked", in any case, is served; "gzip, chunked" gets
        // 501.
        if (Lower(r.get_header_value("Transfer-Encoding")) != "chunked")
            return Fail(501);
        v_Chunked = true;
    } else if (lengths > 1) {
        return Fail(400);
    } else if (lengths == 1) {
        const std::string text = r.get_header_value("Content-Length");
        // Digits only: "", "+5" and "5 5" are refused.
        if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return Fail(400);
        // Twenty digits or more cannot be a length this server takes, whatever they say.
        if (text.size() > 19)
            return Fail(413);
        // At most 19 digits always fits in 64 bits, so std::stoull cannot overflow here.
        v_Declared = std::stoull(text);
        if (v_Declared > v_Limits.MaxBodyBytes)
            return Fail(413);
    }
    const std::string connection = r.get_header_value("Connection");
    // HTTP/1.1 stays open unless "close" is listed; HTTP/1.0 stays open only with "keep-alive".
    v_KeepAlive = r.version == "HTTP/1.1" ? !HasToken(connection, "close") : HasToken(connection, "keep-alive");
    v_ExpectContinue = Lower(r.get_header_value("Expect")) == "100-continue";

    if (v_Chunked) {
        v_Body = TBody::ChunkSize;
        v_State = TState::Body;
    } else if (v_Declared > 0) {
        v_Body = TBody::Length;
        v_Remaining = v_Declared;
        // Room for what is announced, up to a first piece: the rest is allocated as it comes.
        v_Request.body.reserve(size_t(std::min<std::uint64_t>(v_Declared, 64 * 1024)));
        v_State = TState::Body;
    } else {
        v_State = TState::Done;
    }
}

// This is called when the line's LF arrives. v_Line holds the line without its LF, and its CR is
// checked here.
bool THttpRequestParser::ParseChunkSize()
{
    // chunk-size [ ";" chunk-ext ] CRLF: hexadecimal digits right up to the extension or the line
    // end, no blank on either side, and an extension of visible characters and blanks.
    std::string line = v_Line;
    v_Line.clear();
    if (line.empty() || line.back() != '\r') {
        Fail(400);
        return false;
    }
    line.pop_back();
    const size_t semicolon = std::min(line.find(';'), line.size());
    const bool extensionOk = std::all_of(line.begin() + semicolon, line.end(), [](char c) {
        return c == ' ' || c == '\t' || (c > 0x20 && c != 0x7f);
    });
    line.resize(semicolon);
    // The size must be non-empty hex reaching right up to ';' or the end, so "1a;x=y" gives 26,
    // while "1a ;x" or " 1a" is refused.
    if (line.empty() || !extensionOk || !std::all_of(line.begin(), line.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; })) {
        Fail(400);
        return false;
    }
    std::uint64_t size = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), size, 16);
    // An out-of-range size is let through here so that it gets 413, not 400.
    if (end != line.data() + line.size() || (error != std::errc() && error != std::errc::result_out_of_range)) {
        Fail(400);
        return false;
    }
    // Each chunk is checked against the room left, so body.size() never exceeds MaxBodyBytes and
    // the subtraction cannot wrap. For example, 5 MiB more after 60 MiB, with a 64 MiB limit, gets
    // 413.
    if (error == std::errc::result_out_of_range || size > v_Limits.MaxBodyBytes - v_Request.body.size()) {
        Fail(413);
        return false;
    }
    v_Remaining = size;
    // A zero size marks the last chunk; trailers follow.
    v_Body = size == 0 ? TBody::Trailers : TBody::ChunkData;
    return true;
}

size_t THttpRequestParser::FeedBody(const char* Data, size_t Size)
{
    size_t i = 0;
    // The loop stops as soon as the request is Done or Failed, so bytes of a next request are not
    // consumed.
    while (i < Size && v_State == TState::Body) {
        switch (v_Body) {
        case TBody::Length:
        case TBody::ChunkData: {
            // Only what the body or the current chunk still needs is taken.
            const size_t take = size_t(std::min<std::uint64_t>(v_Remaining, Size - i));
            v_Request.body.append(Data + i, take);
            i += take;
            v_Remaining -= take;
            if (v_Remaining == 0) {
                if (v_Body == TBody::Length)
                    v_State = TState::Done;
                else
                    v_Body = TBody::ChunkEnd;
            }
            break;
        }
        case TBody::ChunkEnd: {
            const char c = Data[i++];
            // After chunk data exactly CR then LF must come; v_Line remembers the CR between
            // calls.
            if (c == '\r' && v_Line.empty()) {
                v_Line.push_back(c);
            } else if (c == '\n' && v_Line == "\r") {
                v_Line.clear();
                v_Body = TBody::ChunkSize;
            } else {
                Fail(400);
            }
            break;
        }
        case TBody::ChunkSize: {
            const char c = Data[i++];
            if (c != '\n') {
                v_Line.push_back(c);
                if (v_Line.size() > kMaxChunkLine)
                    Fail(400);
            } else {
                ParseChunkSize();
            }
            break;
        }
        case TBody::Trailers: {
            const char c = Data[i++];
            // Trailer bytes, the final CR LF included, are bounded by MaxHeaderBytes.
            if (++v_TrailerBytes > v_Limits.MaxHeaderBytes) {
                Fail(431);
                break;
            }
            if (c != '\n') {
                v_Line.push_back(c);
                // This continue goes back to the while loop and reads the next byte.
                continue;
            }
            // Trailer fields are read and dropped; the empty line ends the request.
            if (v_Line.empty() || v_Line.back() != '\r') {
                Fail(400);
                break;
            }
            // A line holding only CR is the empty line that ends the trailers.
            const bool empty = v_Line == "\r";
            v_Line.clear();
            if (empty)
                v_State = TState::Done;
            break;
        }
        }
    }
    return i;
}

} // namespace brisavent::backend
