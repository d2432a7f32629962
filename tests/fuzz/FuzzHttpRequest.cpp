// Fuzz target for the server's request reader: any bytes, read once whole and once in pieces of
// a size the input chooses. Both readings end alike; a request read to its end has a body within
// the bound; a refused one says why; nothing is taken beyond what was given.

#include "HttpParser.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace brisavent::backend;

namespace {

using TState = THttpRequestParser::TState;

struct TOutcome {
    TState State;
    int Status;
    std::string Body;
    size_t Used;
};

TOutcome Read(const char* Data, size_t Size, size_t Step)
{
    THttpParseLimits limits;
    limits.MaxRequestLine = 256;
    limits.MaxHeaderBytes = 512;
    limits.MaxHeaders = 8;
    limits.MaxBodyBytes = 1024;
    THttpRequestParser parser(limits);
    size_t at = 0;
    while (at < Size && (parser.State() == TState::Head || parser.State() == TState::Body)) {
        const size_t piece = std::min(Step, Size - at);
        const size_t used = parser.Feed(Data + at, piece);
        if (used > piece)
            std::abort();
        at += used;
        if (used == 0 && (parser.State() == TState::Head || parser.State() == TState::Body))
            std::abort();
    }
    if (parser.State() == TState::Failed && parser.FailStatus() < 400)
        std::abort();
    if (parser.Request().body.size() > limits.MaxBodyBytes)
        std::abort();
    return {parser.State(), parser.FailStatus(), parser.Request().body, at};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size == 0)
        return 0;
    const auto* text = reinterpret_cast<const char*>(Data + 1);
    const size_t step = size_t(Data[0] % 16) + 1;
    const TOutcome whole = Read(text, Size - 1, Size);
    const TOutcome pieces = Read(text, Size - 1, step);
    if (whole.State != pieces.State || whole.Status != pieces.Status || whole.Used != pieces.Used ||
        (whole.State == TState::Done && whole.Body != pieces.Body))
        std::abort();
    return 0;
}
