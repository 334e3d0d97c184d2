// The fetch helper `vorelo-fetch`: Vorelo starts it for one job (a fetch, a HEAD request, a
// signature check, an extraction, the catalogue's fetch) and it ends with the job. It alone links Qt
// Network, OpenSSL and libarchive; the protocol is in fetch/FetchProtocol.hpp.
#include "fetch/FetchProtocol.hpp"
#include "fetch/helper/HelperJobs.hpp"
#include "fetch/helper/HelperOutput.hpp"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTimer>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

using namespace vorelo::fetch;

namespace {

// Standard input to its end, at most maxRequestBytes + 1 bytes.
QByteArray readRequest()
{
    QByteArray text;
    char buffer[16384];
    while (text.size() <= maxRequestBytes) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, n);
    }
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    // The job is Vorelo's: when Vorelo goes, so does the helper.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    HelperOutput out;
    out.handshake();
    QCoreApplication app(argc, argv);
    const auto refuse = [&out](const QString &why) {
        out.result({{QStringLiteral("error"), why}});
        return 2;
    };
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() != 3 || arguments[0] != QLatin1String("--protocol"))
        return refuse(QStringLiteral("usage: vorelo-fetch --protocol VERSION JOB, with the job's request on standard input"));
    if (arguments[1] != QString::number(protocolVersion))
        return refuse(QStringLiteral("this helper speaks protocol %1, not %2").arg(protocolVersion).arg(arguments[1].left(16)));

    const QByteArray text = readRequest();
    QJsonParseError error{};
    const QJsonDocument request = QJsonDocument::fromJson(text, &error);
    if (text.size() > maxRequestBytes || error.error != QJsonParseError::NoError || !request.isObject())
        return refuse(QStringLiteral("the request is not one JSON object of at most %1 bytes").arg(maxRequestBytes));

    QTimer alive;
    QObject::connect(&alive, &QTimer::timeout, [&out] { out.alive(); });
    alive.start(aliveIntervalMs);

    const QString job = arguments[2];
    const QJsonObject r = request.object();
    if (job == jobs::get)
        return runGet(r, out);
    if (job == jobs::head)
        return runHead(r, out);
    if (job == jobs::verify)
        return runVerify(r, out);
    if (job == jobs::extract)
        return runExtract(r, out);
    if (job == jobs::exchange)
        return runExchange(r, out);
    return refuse(QStringLiteral("there is no job \"%1\"").arg(job.left(32)));
}
