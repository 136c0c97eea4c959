#pragma once
// The test page editor: the chosen reactions laid out as the A4 pages of
// variant 1, with the page settings in a toolbar, zoom and pan over the
// pages, and the question under the pointer removable. From here the
// teacher prints the variants as one PDF (with answer sheets and a stored
// test in test mode) or, in memorize mode, saves the sheets.

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QTransform>
#include <QWidget>
#include <memory>
#include <optional>

#include "app/reaction/reaction.h"
#include "app/test_variants/pdf_output.h"
#include "app/test_variants/test_mode.h"
#include "app/test_variants/test_page_layout.h"
#include "app/test_variants/variant_plan.h"

class QLabel;
class QScrollArea;
class QTimer;

namespace zm {

class ColumnsToolButton;
class ComboBox;
class GenPagesView;
class ToolIconBtn;

// The screen's private state; no setting is stored between openings.
struct GenScreenState {
    PageSettings page{};
    int pageCount = 1;
    bool busy = false;
    QTransform transform{};
    bool panEnabled = false;
    double zoom = 1.0;
    bool zoomBadge = false;
};

inline constexpr double kMinZoom = 0.1;
inline constexpr double kMaxZoom = 5.0;
inline constexpr int kMaxBlankPages = 20;
inline constexpr int kPreviewMaxWidth = 850;
inline constexpr int kPreviewPageGap = 24;

class GenScreen : public QWidget {
    Q_OBJECT
public:
    GenScreen(QList<ReactionPtr> reactions, std::optional<TestMode> testMode = std::nullopt,
              bool memorize = false, QWidget* parent = nullptr);
    ~GenScreen() override;

    const GenScreenState& state() const { return state_; }
    const VariantPlan& plan() const { return plan_; }
    bool memorize() const { return memorize_; }
    const std::optional<TestMode>& testMode() const { return testMode_; }
    // Variant 1 flowed at print width, built again only when the state it
    // reads changed.
    const TestPageLayout& layout() const;
    // How many times the pages were flowed (tests check that zoom, scroll and
    // hover cause none).
    int flowCount() const { return flowCount_; }
    // How long the zoom badge stays (2 s; tests shorten it).
    static void setBadgeHoldMs(int ms);

    // The toolbar's actions.
    void setFontPt(double pt);
    void setFontFamily(const QString& family);
    void _addBlankPage();
    void _removeBlankPage();
    void setColumnPlan(const ColumnPlan& plan);
    void reshuffle();
    void toggleAnswers();
    void togglePaging();
    void _zoomBy(double factor);
    void _flashZoomBadge();
    // Removes the reaction at that position of variant 1 from every variant.
    void removeQuestion(int position);

    // What the page dialogs report, clamped as the screen stores it.
    void applyMargin(const QString& key, double mm);
    void applySpacing(const QString& key, double mm);
    void applyWatermark(bool on, const QString& text, WatermarkMode mode);
    void addTextBlock(const QString& text, std::optional<int> before, int size);

    void _openMarginDialog();
    void _openSpacingDialog();
    void _openWatermarkDialog();
    void _openAddTextDialog();
    // The main button: the PDF (or, in memorize mode, the save) dialog.
    void mainAction();
    // Checks, asks for pupils and variants, then makes the PDF.
    QCoro::Task<> _openPdfDialog();
    // Renders, assembles, saves, records the test and opens the file.
    QCoro::Task<> _makePdf(PdfRequest request);
    // Memorize mode: Word or PDF.
    QCoro::Task<> _openSaveDialog();
    // Variant 1's pages as a Word document, saved and opened.
    QCoro::Task<> _makeWord();

    GenPagesView* pagesView() const { return view_; }
    QLabel* zoomBadge() const { return badge_; }

    static const QStringList& fontFamilies();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    friend class GenPagesView;
    QWidget* buildToolbar_();
    void changed_();  // the state the pages read changed: flow again
    void refreshControls_();
    void showBadge_(bool on);
    void syncPanEnabled_();

    std::optional<TestMode> testMode_;
    bool memorize_;
    GenScreenState state_;
    VariantPlan plan_;
    mutable std::unique_ptr<TestPageLayout> layout_;
    mutable int flowCount_ = 0;

    ComboBox* sizeBox_ = nullptr;
    ComboBox* familyBox_ = nullptr;
    ToolIconBtn* blankAdd_ = nullptr;
    ToolIconBtn* blankRemove_ = nullptr;
    ColumnsToolButton* columns_ = nullptr;
    ToolIconBtn* answers_ = nullptr;
    ToolIconBtn* paging_ = nullptr;
    ToolIconBtn* watermark_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    GenPagesView* view_ = nullptr;
    QLabel* badge_ = nullptr;
    QTimer* badgeTimer_ = nullptr;
};

// The pages of variant 1, drawn from the screen's layout scaled to the
// view's width, zoomed and panned by the screen's transform. Only the pages
// in view are painted.
class GenPagesView : public QWidget {
    Q_OBJECT
public:
    explicit GenPagesView(GenScreen* screen);
    // The width one page takes on screen.
    double pageWidth() const;
    double pageHeight() const { return pageWidth() * 297.0 / 210.0; }
    // The pages' total height before zoom.
    int contentHeight() const;
    // The question frame under a point of the view, in view coordinates.
    struct Hit {
        int position = -1;
        QRect rect;
    };
    Hit questionAt(QPointF point) const;
    void relayout();
    void updateHover(QPointF point);
    int paintedPages() const { return paintedPages_; }
    // Page coordinates (before zoom, pages one below the other) to the view's.
    QTransform viewTransform() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    GenScreen* screen_;
    class HoverFrame* frame_;
    int hovered_ = -1;
    std::optional<QPointF> dragFrom_;
    int paintedPages_ = 0;
};

}  // namespace zm
