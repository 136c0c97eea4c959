#pragma once
// Planning the cross-links of a laid-out chain: for every link the path it
// takes, the style it is drawn in and where its labels go, so that links keep
// clear of the substances, the arrows, the fork brackets and each other's
// paths and labels. Links are planned in stored order, each placed link an
// obstacle for the later ones: first every link whose preferred path is clear,
// then the rest re-routed on a grid. A link that finds no clear way is drawn
// on its preferred path all the same, as the chain editor's board shows it.

#include <QColor>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

#include "app/chain/link_geometry.h"
#include "app/reaction/genetic_tree.h"

namespace zm {

struct PlannedLabel {
    QString text;  // with carbon marks
    QPointF topLeft;
};

struct PlannedLink {
    LinkPath points;
    int style = 0;  // 0..3 as drawn
    std::vector<PlannedLabel> labels;
};

using LinkPlan = std::vector<std::optional<PlannedLink>>;

struct LinkEdgeInfo {
    int node = 0;
    int dir = 0;
};

// Counts what one planning did, for tests and benchmarks.
struct LinkPlanStats {
    int routerCalls = 0;
};

// One entry per link, in the links' order: its plan, or none when not drawn.
LinkPlan planChainLinks(const QHash<int, LinkEdgeInfo>& edgeInfo,
                        const QHash<int, QRectF>& edgeBoxes, const std::optional<QString>& family,
                        const QColor& color, const QList<GLinkPtr>& links,
                        const QHash<int, QList<QRectF>>& substanceBoxes, double fontPx,
                        const QRectF& bounds, LinkPlanStats* stats = nullptr);

// The stub of preferred orthogonal paths and the clearance of around paths.
inline double laneStub(double fontPx) {
    return std::max(2.2 * fontPx, 22.0);
}
inline double aroundOuter(double fontPx) {
    return 1.7 * fontPx;
}

}  // namespace zm
