#pragma once
// The drawing surface of the structure editor: turns mouse, wheel and key
// events into calls on the editor state and paints the state's canvas.

#include <QWidget>
#include <functional>
#include <optional>

#include "app/structure/editor/canvas_painter.h"
#include "app/structure/editor/editor_state.h"
#include "app/theme/zm_palette.h"

namespace zm {

class EditorCanvas : public QWidget {
    Q_OBJECT
public:
    explicit EditorCanvas(EditorState& state, QWidget* parent = nullptr);

    // Follows the tool and the gesture in progress.
    void refreshCursor();
    // Repaints what the state now shows otherwise than the last frame.
    void showState();
    // The pictures the canvas keeps between its frames.
    const CanvasCache& cache() const { return cache_; }

signals:
    // Something the canvas did changed the state (also a hover or a zoom).
    void changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void after();
    CanvasScene sceneNow() const;
    EditorState& state_;
    CanvasCache cache_;
    // The scene of the last frame and where its ink lay: a change of the
    // state repaints only what it changes.
    std::optional<CanvasScene> painted_;
    QRectF paintedInk_;
};

// The background of the canvas: the lowest surface container of the look.
QColor editorCanvasBackground(const ZmPalette& palette);

}  // namespace zm
