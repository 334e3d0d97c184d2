// Serves the files of one folder over HTTPS on 127.0.0.1 (GET and HEAD; anything else there: 404)
// under an authority made for the run, until killed.
//   loopback_site FOLDER AUTHORITY   writes the authority's PEM to AUTHORITY, then the port to stdout
#include "tests/support/LoopbackHttpsServer.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

using vorelo::testing::LoopbackHttpsServer;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: loopback_site FOLDER AUTHORITY\n", stderr);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    LoopbackHttpsServer server([folder](const LoopbackHttpsServer::Request &request) {
        LoopbackHttpsServer::Response response;
        // One file name, no folders: nothing outside the site can be named.
        const QString name = QString::fromUtf8(request.path).section(u'?', 0, 0).mid(1);
        QFile file(folder.filePath(name));
        if (name.isEmpty() || name.contains(u'/') || name.startsWith(u'.') || !file.open(QIODevice::ReadOnly)) {
            response.status = 404;
            return response;
        }
        response.body = file.readAll();
        return response;
    });
    QFile authority(QString::fromLocal8Bit(argv[2]));
    if (!authority.open(QIODevice::WriteOnly) || authority.write(LoopbackHttpsServer::authorityPem()) < 0) {
        std::fputs("loopback_site: cannot write the authority\n", stderr);
        return 1;
    }
    authority.close();
    std::printf("%u\n", unsigned(server.port()));
    std::fflush(stdout);
    return app.exec();
}
