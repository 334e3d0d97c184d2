/*
 * Checks the loopback server through QNetworkAccessManager: trust of the test authority, request
 * recording, HEAD, plain-HTTP status codes and a body cut short. get() sends one request of any
 * method, waits for it to finish, and returns the error, status and body.
 */
#include "tests/support/LoopbackHttpsServer.hpp"
#include "tests/support/WaitFor.hpp"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <gtest/gtest.h>
#include <memory>

using vorelo::testing::LoopbackHttpsServer;
using vorelo::testing::waitFor;

namespace {

struct Result {
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray body;
};

Result get(const QUrl &url, bool trustTestAuthority, const QByteArray &method = "GET")
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    if (trustTestAuthority)
        request.setSslConfiguration(LoopbackHttpsServer::clientConfiguration());
    // A 30 s transfer timeout turns a hung exchange into an error instead of a stuck test.
    request.setTransferTimeout(30'000);
    std::unique_ptr<QNetworkReply> reply(manager.sendCustomRequest(request, method));
    EXPECT_TRUE(waitFor([&] { return reply->isFinished(); }));
    // A reply that carries no HTTP status gives 0 here.
    return {reply->error(), reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
}

} // namespace

TEST(LoopbackHttpsServer, AnswersOnlyClientsThatTrustTheTestAuthority)
{
    LoopbackHttpsServer server([](const LoopbackHttpsServer::Request &request) {
        return LoopbackHttpsServer::Response{200, {{"ETag", "\"1\""}}, "hello " + request.path, false};
    });
    const Result trusted = get(server.url("/a?b=1"), true);
    EXPECT_EQ(trusted.error, QNetworkReply::NoError);
    EXPECT_EQ(trusted.status, 200);
    EXPECT_EQ(trusted.body, "hello /a?b=1");

    // Without the test authority in its configuration, the client rejects the server certificate
    // and the handshake fails.
    const Result untrusted = get(server.url("/a"), false);
    EXPECT_EQ(untrusted.error, QNetworkReply::SslHandshakeFailedError);

    const Result head = get(server.url("/h"), true, "HEAD");
    EXPECT_EQ(head.status, 200);
    ASSERT_EQ(server.requests().size(), 2); // the refused handshake never became a request
    EXPECT_EQ(server.requests().at(1).method, "HEAD");
}

TEST(LoopbackHttpsServer, PlainHttpAndStatusCodes)
{
    LoopbackHttpsServer server([](const LoopbackHttpsServer::Request &) {
        return LoopbackHttpsServer::Response{410, {}, {}, false};
    }, LoopbackHttpsServer::Scheme::http);
    EXPECT_EQ(server.url("/x").scheme(), "http");
    EXPECT_EQ(get(server.url("/x"), false).status, 410);
}

TEST(LoopbackHttpsServer, CanBreakTheConnectionMidBody)
{
    LoopbackHttpsServer server([](const LoopbackHttpsServer::Request &) {
        // 4000 bytes are announced but only 1000 are sent, so the client sees the partial body and
        // then a closed connection.
        LoopbackHttpsServer::Response response{200, {}, QByteArray(4000, 'b')};
        response.cutAfter = 1000;
        return response;
    });
    const Result cut = get(server.url("/c"), true);
    EXPECT_EQ(cut.status, 200);
    EXPECT_EQ(cut.body, QByteArray(1000, 'b'));
    EXPECT_EQ(cut.error, QNetworkReply::RemoteHostClosedError);
}
