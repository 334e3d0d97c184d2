// Installs one release exactly as the updater does (check, unpack, install), for the crash test
// to kill at random moments:
//   update_install_helper <archive> <signature, base64> <public key, base64> <program> <running version> <version>
#include "updates/ArchiveExtractor.hpp"
#include "updates/InstallTree.hpp"
#include "updates/SignatureCheck.hpp"

#include <QString>
#include <cstdio>

using namespace vorelo::updates;

int main(int argc, char **argv)
{
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s archive signature key program running-version version\n", argv[0]);
        return 2;
    }
    const QString archive = QString::fromLocal8Bit(argv[1]);
    if (checkFileSignature(archive, QByteArray::fromBase64(argv[2]), QByteArray::fromBase64(argv[3])) != SignatureCheck::valid) {
        std::fprintf(stderr, "bad signature\n");
        return 1;
    }
    const InstallTree tree = InstallTree::locate(QString::fromLocal8Bit(argv[4]));
    QString why;
    const auto staging = tree.makeStagingFolder(&why);
    if (!staging) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    if (const auto failed = ArchiveExtractor::extract(archive, *staging)) {
        std::fprintf(stderr, "%s\n", qPrintable(*failed));
        return 1;
    }
    const auto manifest = ReleaseManifest::read(*staging, QString::fromLocal8Bit(argv[6]), tree.programName(), &why);
    if (!manifest) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    if (const auto failed = tree.install(*staging, *manifest, QString::fromLocal8Bit(argv[5]), {})) {
        std::fprintf(stderr, "%s\n", qPrintable(*failed));
        return 1;
    }
    return 0;
}
