#pragma once
#include <QString>
#include <functional>
#include <optional>

namespace vorelo::updates {

// Unpacks a release archive (tar, optionally compressed) into an empty folder and never writes
// outside it: absolute paths, "..", paths through links, links that lead out of the folder or
// nowhere, hard links, devices, pipes and sockets are refused, and so are archives beyond the
// bounds below. Files get plain permissions (no set-id bits). Everything written is flushed to
// disk before success is reported.
struct ExtractionLimits {
    quint64 maxTotalBytes = quint64(2) << 30;
    int maxEntries = 20000;
};

class ArchiveExtractor {
public:
    using Limits = ExtractionLimits;

    // Called with the share of the archive read so far (0 to 1); returning false stops.
    using Progress = std::function<bool(double)>;

    // None on success, else why it failed. On failure the folder may hold a part of the archive.
    static std::optional<QString> extract(const QString &archivePath, const QString &folder, const Progress &progress = {},
                                          const Limits &limits = {});
};

} // namespace vorelo::updates
