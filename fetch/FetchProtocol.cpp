/*
 * Builds the lines the fetch helper writes and checks what a helper writes back.
 * ReplyReader::read() gathers bytes in pending_ until a newline and hands each whole line to
 * line(). Once a result has announced a body, read() copies raw bytes into body_ instead of
 * looking for newlines. end() judges whether the output stopped in a proper place. fail() is the
 * one way into the failed state: the first reason is kept, a partial body is dropped, and every
 * later call leaves the reader failed.
 */
#include "fetch/FetchProtocol.hpp"

#include <QJsonDocument>
#include <QJsonValue>
#include <cmath>
#include <utility>

namespace vorelo::fetch {

namespace {

constexpr QByteArrayView handshakeWord("vorelo-fetch ");
constexpr QByteArrayView progressWord("progress ");
constexpr QByteArrayView resultWord("result ");

// A decimal number of at most 18 digits, no sign, no spaces: what the helper writes.
std::optional<qint64> number(QByteArrayView text)
{
    // At most 18 digits keeps the value below 10^18, under qint64's limit, so the loop below
    // cannot overflow; "042" is read as 42, while "-5", "1.5" or "" are refused.
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

QByteArray handshakeLine(int version)
{
    return handshakeWord.toByteArray() + QByteArray::number(version) + '\n';
}

QByteArray aliveLine()
{
    return QByteArrayLiteral("alive\n");
}

QByteArray progressLine(qint64 value)
{
    return progressWord.toByteArray() + QByteArray::number(value) + '\n';
}

QByteArray resultLine(const QJsonObject &result)
{
    return resultWord.toByteArray() + QJsonDocument(result).toJson(QJsonDocument::Compact) + '\n';
}

ReplyReader::State ReplyReader::fail(const QString &why)
{
    // Only the first reason is kept, and the body is cleared so a refused answer never yields part
    // of one.
    if (state_ != State::failed) {
        state_ = State::failed;
        failure_ = why;
        body_.clear();
    }
    pending_.clear();
    return state_;
}

ReplyReader::State ReplyReader::read(QByteArrayView bytes, const std::function<void(qint64)> &onProgress)
{
    while (!bytes.isEmpty()) {
        if (state_ == State::failed)
            break;
        // After a finished answer any further byte is refused, including bytes past an announced
        // body.
        if (state_ == State::finished)
            return fail(QStringLiteral("the fetch helper wrote more after its answer"));
        if (bodyBytes_ >= 0) {
            // The body takes no more than is still owed: with 3 announced, 1 held and "bcde"
            // arriving, "bc" is taken, the answer is finished, and the next turn refuses "de".
            const qsizetype take = qMin(bytes.size(), qsizetype(bodyBytes_ - body_.size()));
            body_.append(bytes.first(take));
            bytes = bytes.sliced(take);
            if (body_.size() == bodyBytes_)
                state_ = State::finished;
            continue;
        }
        const qsizetype newline = bytes.indexOf('\n');
        const QByteArrayView piece = newline < 0 ? bytes : bytes.first(newline);
        // Counted before the newline arrives, so an endless line is refused once it passes
        // maxLineBytes instead of being buffered whole; a line of exactly maxLineBytes is
        // accepted.
        if (pending_.size() + piece.size() > maxLineBytes)
            return fail(QStringLiteral("the fetch helper wrote a line longer than %1 bytes").arg(maxLineBytes));
        pending_.append(piece);
        if (newline < 0)
            break;
        bytes = bytes.sliced(newline + 1);
        // pending_ is emptied before line() runs. A result line may switch the reader into body
        // mode, so whatever follows it in bytes is read as body on the next turn; line()'s state
        // is checked at the top of that turn.
        line(std::exchange(pending_, {}), onProgress);
    }
    return state_;
}

ReplyReader::State ReplyReader::line(QByteArrayView text, const std::function<void(qint64)> &onProgress)
{
    if (!helperVersion_) {
        const auto version = text.startsWith(handshakeWord) ? number(text.sliced(handshakeWord.size())) : std::nullopt;
        // The cap keeps the version inside int before it is stored.
        if (!version || *version > 1'000'000)
            return fail(QStringLiteral("the fetch helper did not introduce itself"));
        helperVersion_ = int(*version);
        if (*helperVersion_ != protocolVersion) {
            // Set before failing, so outdated() tells this refusal apart from every other one.
            outdated_ = true;
            return fail(QStringLiteral("the installed fetch helper speaks protocol %1, this Vorelo %2: it was upgraded "
                                       "while Vorelo ran, and Vorelo needs a restart")
                            .arg(*helperVersion_)
                            .arg(protocolVersion));
        }
        return state_;
    }
    if (text == "alive")
        return state_;
    if (text.startsWith(progressWord)) {
        const auto value = number(text.sliced(progressWord.size()));
        if (!value)
            return fail(QStringLiteral("the fetch helper wrote a damaged progress line"));
        if (onProgress)
            onProgress(*value);
        return state_;
    }
    if (text.startsWith(resultWord)) {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(text.sliced(resultWord.size()).toByteArray(), &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            return fail(QStringLiteral("the fetch helper's result is not a JSON object"));
        result_ = document.object();
        const QJsonValue body = result_.value(QLatin1String("body"));
        if (body.isUndefined()) {
            state_ = State::finished;
            return state_;
        }
        // Compared as a double first: a number beyond qint64 must not be converted to one.
        const double size = body.toDouble(-1);
        // With maxBodyBytes_ 10, a body of 3 is taken while -1, 11, 2.5 or the string "3" are
        // refused; with maxBodyBytes_ 0 only a body of 0 passes.
        if (!body.isDouble() || !(size >= 0) || size > double(maxBodyBytes_) || size != std::floor(size))
            return fail(QStringLiteral("the fetch helper announced a body of %1 bytes; at most %2 were asked for")
                            .arg(body.toVariant().toString().left(32))
                            .arg(maxBodyBytes_));
        bodyBytes_ = qint64(size);
        body_.reserve(bodyBytes_);
        // A body of 0 bytes ends the answer at the result line itself.
        if (bodyBytes_ == 0)
            state_ = State::finished;
        return state_;
    }
    return fail(QStringLiteral("the fetch helper wrote something that is not of its protocol"));
}

ReplyReader::State ReplyReader::end()
{
    // Ending after a finished or failed answer changes nothing; output cut short while still
    // reading gets a reason saying how far it came.
    if (state_ != State::reading)
        return state_;
    if (!helperVersion_)
        return fail(QStringLiteral("the fetch helper ended without a word"));
    if (bodyBytes_ >= 0)
        return fail(QStringLiteral("the fetch helper ended after %1 of %2 bytes of body").arg(body_.size()).arg(bodyBytes_));
    return fail(QStringLiteral("the fetch helper ended without a result"));
}

} // namespace vorelo::fetch
