// What a fetch helper writes, as the program reads it: in one piece and in small pieces, the same
// outcome, and never more body than the job allows.
#include "fetch/FetchProtocol.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using vorelo::fetch::ReplyReader;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    constexpr qint64 maxBody = 4096;
    ReplyReader whole(maxBody);
    whole.read(input);
    whole.end();
    ReplyReader pieces(maxBody);
    for (qsizetype at = 0; at < input.size(); at += 7)
        pieces.read(input.sliced(at, qMin<qsizetype>(7, input.size() - at)));
    pieces.end();
    if (whole.state() != pieces.state() || whole.body() != pieces.body() || whole.result() != pieces.result()
        || whole.body().size() > maxBody)
        std::abort();
    return 0;
}
