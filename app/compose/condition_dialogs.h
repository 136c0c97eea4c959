#pragma once
// The small dialogs behind the condition pills of the compose screen: the
// video link (checked against the video site before it can be saved), the
// temperature (one value or a range) and the catalyst. Each answers the new
// text, the empty text to remove the condition, or nothing when cancelled.

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>

#include "app/reaction/youtube_link.h"

class QWidget;

namespace zm {

QCoro::Task<std::optional<QString>> showYoutubeDialog(QWidget* context, QString link);
QCoro::Task<std::optional<QString>> showTempDialog(QWidget* context, QString temperature);
QCoro::Task<std::optional<QString>> showCatalystDialog(QWidget* context, QString catalyst);

// How the video dialog checks a link (tests point it at a local server).
using YoutubeChecker = std::function<QCoro::Task<YoutubeCheck>(QString)>;
YoutubeChecker& youtubeChecker();

}  // namespace zm
