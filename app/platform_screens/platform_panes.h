#pragma once
// How the platform browser shares its body between the teachers, the files
// and the reactions: on a wide body three panes side by side with a drag
// handle between each two, the reactions pane never narrower than 200 px
// and the two others never below 150 px by a drag. A narrower body shows
// one pane at a time. The fractions live as long as the screen.

namespace zm {

class PlatformPanes {
public:
    static constexpr double kWideFrom = 700;  // bodies at least this wide show three panes
    static constexpr double kHandle = 8;      // each of the two drag handles
    static constexpr double kSideMin = 150;   // teachers and files
    static constexpr double kReactionsMin = 200;

    struct Widths {
        double teachers = 0;
        double files = 0;
        double reactions = 0;
    };

    static bool wide(double bodyWidth) { return bodyWidth >= kWideFrom; }
    // The panes' widths on a body of this width (the handles take 16 px).
    Widths widths(double bodyWidth) const;
    // The first handle dragged by d: the files pane gives or takes what the
    // teachers pane takes or gives.
    void dragTeachers(double bodyWidth, double d);
    // The second handle dragged by d: the reactions pane takes the rest.
    void dragFiles(double bodyWidth, double d);

    double teacherFrac = 0.25;
    double filesFrac = 0.25;
};

}  // namespace zm
