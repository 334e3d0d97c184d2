#pragma once
#include "updatebanner/UpdateWindowCandidate.hpp"

#include <QString>
#include <optional>
#include <vector>

namespace vorelo {

// Where a found update is shown: in the bar, or in the update framework's own window.
enum class UpdateBannerRoute { banner, standard };
// How far the framework has got with the offered update.
enum class UpdateBannerStage { notDownloaded, downloaded, installing };
// The bar's buttons, in the order they appear.
enum class UpdateBannerAction { whatsNew, skip, later, install };
// What the bar reports when the user decides.
enum class UpdateBannerChoice { install, later, skip, showFullWindow };
// How the bar sits in a window: the first row under the title bar, or over the top of the content.
enum class UpdateBannerPlacement { titlebarAccessory, overlay };

// The bar's rules: plain values in, a value out, nothing touched.
class UpdateBannerLogic {
public:
    UpdateBannerLogic() = delete;

    static constexpr double minimumWindowWidth = 360;
    static constexpr double minimumWindowHeight = 160;

    static UpdateBannerRoute route(bool userInitiated, bool isCritical, bool isInformationOnly, bool isEnabled,
                                   bool hasWindow);
    static UpdateBannerPlacement placement(bool hasTitleBar);
    static bool isEligible(const UpdateWindowCandidate &candidate);
    // Candidates front-most first; the id of the window to carry the bar.
    static std::optional<qint64> pickWindowID(const std::vector<UpdateWindowCandidate> &candidates);
    static std::vector<UpdateBannerAction> actions(UpdateBannerStage stage, bool hasNotes);

    // The label to show, or none when another part of the application is using the badge.
    static std::optional<QString> badgeLabel(const std::optional<QString> &current, const QString &desired);
    static bool shouldClearBadge(const std::optional<QString> &current, const QString &ours, bool isOurs);

    static QString decodeEntities(const QString &text);
    // The update's description as plain lines: HTML (or no declared format) loses its markup.
    static QString cleanReleaseNotes(const std::optional<QString> &description, const std::optional<QString> &format);
};

} // namespace vorelo
