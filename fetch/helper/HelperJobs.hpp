#pragma once
#include <QJsonObject>

namespace vorelo::fetch {

class HelperOutput;

// The helper's jobs. Each runs its request to one result on `out` and gives the helper's exit
// status: 0 once a result is written, also one that says the job failed.
int runGet(const QJsonObject &request, HelperOutput &out);
int runHead(const QJsonObject &request, HelperOutput &out);
int runVerify(const QJsonObject &request, HelperOutput &out);
int runExtract(const QJsonObject &request, HelperOutput &out);
int runExchange(const QJsonObject &request, HelperOutput &out);

} // namespace vorelo::fetch
