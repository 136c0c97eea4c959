#pragma once
// The look of a run of text in painted rich text (reactions, answer lines):
// family, size in logical pixels, weight, ink and background. Absent values
// fall back to the surrounding text, as the painting code decides.

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

namespace zm {

struct TextStyle {
    QString family = QStringLiteral("Segoe UI");
    std::optional<double> fontSize{};  // logical pixels
    int weight = 400;
    bool italic = false;
    // Line height as a multiple of the font size; the font's own when absent.
    // Applies to a whole laid-out text: the root span's style sets it.
    std::optional<double> lineHeight{};
    // With a line height: a line holding a taller inline box (a drawn
    // structure) grows to hold it instead of letting it run into its neighbours.
    bool linesHoldBoxes = false;
    std::optional<QColor> color{};
    std::optional<QColor> background{};

    // The font size, 14 when none is set.
    double size() const { return fontSize.value_or(14.0); }

    // The font at the style's size times `scale`, in pixels so that it measures
    // and paints the same on a widget, an image and a PDF page.
    QFont font(double scale = 1.0) const;

    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// Ink used when neither a style nor the surroundings give a colour.
inline QColor defaultInk() {
    return QColor::fromRgbF(0, 0, 0, 0.87f);
}

}  // namespace zm
