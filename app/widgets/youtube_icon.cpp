/*
 * Shows a small icon that opens its video link outside the application. create is the way to build
 * one: it returns null when youtubeCanonical gives no link, so url_ comes from the canonical form.
 * A left release inside the icon passes url_ to openExternalLink.
 */
#include "app/widgets/youtube_icon.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "app/reaction/youtube_link.h"
#include "platform/plugins.h"

namespace zm {

bool openExternalLink(const QUrl& url) {
    if (!url.isValid()) return false;
    // A registered launcher has the last word: if it fails, the desktop service is not tried.
    if (auto* launcher = platform::PluginRegistry::instance().urlLauncher())
        return launcher->launch(url, platform::UrlLauncher::Mode::ExternalApplication);
    return QDesktopServices::openUrl(url);
}

YoutubeIcon* YoutubeIcon::create(const QString& link, double size, QWidget* parent) {
    const auto canonical = youtubeCanonical(link);
    if (!canonical) return nullptr;
    return new YoutubeIcon(QUrl(*canonical, QUrl::StrictMode), size, parent);
}

YoutubeIcon::YoutubeIcon(QUrl url, double size, QWidget* parent)
    : QWidget(parent), url_(std::move(url)), size_(size) {
    setToolTip(QString::fromUtf8(kYoutubeTooltip));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

QSize YoutubeIcon::sizeHint() const {
    // A size of 20 gives 20 by 15, since 14.4 is rounded up.
    return {int(std::ceil(size_)), int(std::ceil(0.72 * size_))};
}

void YoutubeIcon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintYoutubeIcon(p, QRectF(0, 0, size_, 0.72 * size_));
}

void YoutubeIcon::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        openExternalLink(url_);
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

}  // namespace zm
