#pragma once
// The small video-site icon after a reaction that has a video link: a tap
// opens the video in the system browser.

#include <QUrl>
#include <QWidget>

namespace zm {

class YoutubeIcon : public QWidget {
    Q_OBJECT
public:
    // An icon `size` wide for the link, or nullptr when the link is not a video
    // link: only the canonical watch link is ever handed to the desktop.
    static YoutubeIcon* create(const QString& link, double size, QWidget* parent = nullptr);

    QUrl url() const { return url_; }
    double iconWidth() const { return size_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    YoutubeIcon(QUrl url, double size, QWidget* parent);

    QUrl url_;
    double size_;
};

// Hands a link to the desktop's browser through the registered URL launcher.
bool openExternalLink(const QUrl& url);

}  // namespace zm
