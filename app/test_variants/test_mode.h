#pragma once
// How a printout of generated chains becomes a test, as the teacher chose it
// in the test choice dialog: where wrong answer options come from and how
// many unknowns one question asks. No TestMode at all means a plain printout
// (no answer sheets, no stored test); mostAsked 0 means a matching test, in
// which pupils mark in a table which substance belongs to each letter.

#include <QMetaType>

namespace zm {

struct TestMode {
    bool ownFirst = true;  // wrong options first from this printout's own chains
    bool useBase = false;  // the reaction base and the topics feed wrong options too
    int mostAsked = 1;     // 1..3 unknowns per question at most; 0 matching

    bool matching() const { return mostAsked == 0; }
    // The one record of a matching test.
    static TestMode matchingTest() { return TestMode{false, false, 0}; }

    friend bool operator==(const TestMode&, const TestMode&) = default;
};

}  // namespace zm

Q_DECLARE_METATYPE(zm::TestMode)
