// The program's reading of a helper's answer: what it takes and what it refuses.
#include "fetch/FetchProtocol.hpp"

#include <QJsonObject>
#include <gtest/gtest.h>

using namespace vorelo::fetch;

namespace {

// Everything the reader exposes once the answer has ended, plus each value passed to the progress
// callback, in the order it was passed.
struct Reading {
    ReplyReader::State state;
    QString failure;
    bool outdated;
    QJsonObject result;
    QByteArray body;
    std::vector<qint64> progress;
};

// Feeds the answer in pieces of `piece` bytes (0: whole), then its end.
Reading readAnswer(const QByteArray &answer, qint64 maxBody, qsizetype piece = 0)
{
    ReplyReader reader(maxBody);
    Reading out{};
    const auto progress = [&out](qint64 v) { out.progress.push_back(v); };
    // A piece of 0 means one read of the whole answer, and qMax keeps the step at least 1. For
    // example, an answer of 10 bytes read with a piece of 3 is fed as reads of 3, 3, 3 and 1
    // bytes.
    const qsizetype step = piece > 0 ? piece : qMax<qsizetype>(answer.size(), 1);
    for (qsizetype at = 0; at < answer.size(); at += step)
        reader.read(QByteArrayView(answer).sliced(at, qMin(step, answer.size() - at)), progress);
    // Some refusals have no further bytes to trigger them, such as a body cut short or a missing
    // result, so they can only show up once end() is called.
    reader.end();
    return {reader.state(), reader.failure(), reader.outdated(), reader.result(), reader.body(), out.progress};
}

// The introduction at the default protocol version, put first in every answer that is meant to get
// past the handshake.
const QByteArray hello = handshakeLine();

TEST(FetchProtocol, AnAnswerIsTakenInAnyPieces)
{
    // The result announces a body of 5, and "hello" is exactly 5 bytes. With maxBody also 5, a
    // body right at the bound must be taken whole.
    const QByteArray answer = hello + aliveLine() + progressLine(10) + progressLine(2048) + "result {\"body\":5,\"x\":\"y\"}\nhello";
    // Pieces of 1, 3 and 7 bytes split lines and the body at different points, and each split must
    // give the same reading as the whole answer.
    for (const qsizetype piece : {0, 1, 3, 7}) {
        const Reading r = readAnswer(answer, 5, piece);
        ASSERT_EQ(r.state, ReplyReader::State::finished) << piece << " " << r.failure.toStdString();
        EXPECT_EQ(r.body, "hello");
        EXPECT_EQ(r.result.value("x").toString(), "y");
        EXPECT_EQ(r.progress, (std::vector<qint64>{10, 2048}));
    }
    // A result with no body under a bound of 0 still finishes. An error the helper reports inside
    // its result is data for the caller, not a refusal.
    const Reading empty = readAnswer(hello + resultLine({{"error", "the server answered 404"}}), 0);
    EXPECT_EQ(empty.state, ReplyReader::State::finished);
    EXPECT_EQ(empty.result.value("error").toString(), "the server answered 404");
}

TEST(FetchProtocol, AnythingElseIsRefusedWithItsReason)
{
    struct Case {
        const char *what;
        QByteArray answer;
        qint64 maxBody;
        const char *reason;
        bool outdated;
    };
    // The flag for being outdated is expected only where the introduction names another protocol
    // version.
    const Case cases[] = {
        {"nothing at all", "", 0, "without a word", false},
        {"no introduction", "result {}\n", 0, "did not introduce itself", false},
        {"another program", "hello 1\nresult {}\n", 0, "did not introduce itself", false},
        {"another protocol version", handshakeLine(2) + "result {}\n", 0, "protocol 2", true},
        {"a line beyond the bound", hello + QByteArray(maxLineBytes + 1, 'x') + '\n', 0, "line longer", false},
        {"an endless line", hello + QByteArray(10 << 20, 'x'), 0, "line longer", false},
        {"an unknown word", hello + "download now\n", 0, "not of its protocol", false},
        {"a damaged progress line", hello + "progress -5\n", 0, "damaged progress", false},
        {"a result that is not JSON", hello + "result {oops\n", 0, "not a JSON object", false},
        {"a result that is a list", hello + "result [1]\n", 0, "not a JSON object", false},
        {"a body larger than asked for", hello + "result {\"body\":11}\n" + QByteArray(11, 'b'), 10, "at most 10", false},
        {"a body of no size", hello + "result {\"body\":-1}\n", 10, "announced a body", false},
        {"a body beyond any size", hello + "result {\"body\":6.5e123}\n", 10, "announced a body", false},
        {"a body of a fraction", hello + "result {\"body\":2.5}\n", 10, "announced a body", false},
        {"a body cut short", hello + "result {\"body\":10}\nabc", 10, "after 3 of 10", false},
        {"more after the body", hello + "result {\"body\":1}\nab", 10, "more after", false},
        {"more after the result", hello + "result {}\nprogress 1\n", 10, "more after", false},
        {"no result", hello + progressLine(3), 0, "without a result", false},
    };
    for (const Case &c : cases) {
        const Reading r = readAnswer(c.answer, c.maxBody);
        EXPECT_EQ(r.state, ReplyReader::State::failed) << c.what;
        EXPECT_TRUE(r.failure.contains(QLatin1String(c.reason))) << c.what << ": " << r.failure.toStdString();
        EXPECT_EQ(r.outdated, c.outdated) << c.what;
        // A refused answer keeps no partial body, even one that had already arrived before the
        // refusal.
        EXPECT_TRUE(r.body.isEmpty()) << c.what;
    }
}

} // namespace
