/*
 * Feeds edits to AutoFormatter and compares the value it returns: text, selection and composing
 * range. The helper type() turns a key string into a chain of single edits, while the later tests
 * hand over one old and one new value directly. Raised and forced low digits are decided by
 * callbacks given to the formatter, so a test switches mode through the variables those callbacks
 * read.
 */
#include "app/reaction/auto_formatter.h"

#include <gtest/gtest.h>

namespace zm {
namespace {

// Types `keys` one at a time at the cursor, as a field delivers them.
TextEditingValue type(const AutoFormatter& f, TextEditingValue value, const QString& keys) {
    for (QChar key : keys) {
        TextEditingValue next = value;
        next.text.insert(value.selectionEnd, key);
        next.selectionStart = next.selectionEnd = value.selectionEnd + 1;
        // The formatted value is the old value for the next key, so later keys see characters
        // already rewritten: in "C12" the 1 becomes ₁ first, and the 2 then follows a subscript
        // and is lowered too.
        value = f.formatEditUpdate(value, next);
    }
    return value;
}

TextEditingValue atEnd(const QString& text) {
    return {text, int(text.size()), int(text.size())};
}

struct TypedCase {
    const char* name;  // the case's name in test listings
    const char16_t* before;
    const char16_t* keys;
    bool superscript;
    bool forcedSubscript;
    const char16_t* expected;
};

class TypedFormulas : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedFormulas, ReadsAsChemistryNeeds) {
    const TypedCase& c = GetParam();
    const AutoFormatter f([&] { return c.superscript; }, [&] { return c.forcedSubscript; });
    EXPECT_EQ(type(f, atEnd(QString::fromUtf16(c.before)), QString::fromUtf16(c.keys)).text,
              QString::fromUtf16(c.expected));
}

// With both modes off, a digit is lowered after a letter, a closing parenthesis or a subscript,
// and stays plain at the start or after a space. A raised digit in front keeps it plain, as in
// Na¹2, except after Hal and Me.
INSTANTIATE_TEST_SUITE_P(
    AutoFormatter, TypedFormulas,
    ::testing::Values(TypedCase{"H2SO4", u"", u"H2SO4", false, false, u"H₂SO₄"},
                      TypedCase{"coefficient_2H2O", u"", u"2H2O", false, false, u"2H₂O"},
                      TypedCase{"after_parenthesis", u"", u"Ca(OH)2", false, false, u"Ca(OH)₂"},
                      TypedCase{"complex_in_brackets", u"", u"[Cu(NH3)4]SO4", false, false,
                                u"[Cu(NH₃)₄]SO₄"},
                      TypedCase{"C12H22O11", u"", u"C12H22O11", false, false, u"C₁₂H₂₂O₁₁"},
                      TypedCase{"two_formulas", u"", u"H2 + 2O2", false, false, u"H₂ + 2O₂"},
                      TypedCase{"after_cyrillic_letter", u"", u"Б2", false, false, u"Б₂"},
                      TypedCase{"charge_2plus", u"", u"2+", true, false, u"²⁺"},
                      TypedCase{"charge_3minus", u"", u"3-", true, false, u"³⁻"},
                      TypedCase{"charge_after_Fe", u"Fe", u"3+a", true, false, u"Fe³⁺a"},
                      TypedCase{"after_Hal1", u"Hal¹", u"2", false, false, u"Hal¹₂"},
                      TypedCase{"after_Me2", u"Me²", u"2", false, false, u"Me²₂"},
                      TypedCase{"after_other_superscript", u"Na¹", u"2", false, false, u"Na¹2"},
                      TypedCase{"forced_subscript", u"", u"2 3", false, true, u"₂ ₃"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AutoFormatter, SuperscriptModeIsAskedAtEachEdit) {
    bool super = false;
    const AutoFormatter f([&] { return super; });
    TextEditingValue v = type(f, atEnd(""), "Hal");
    // The lambda holds a reference to this variable, so the assignment alone changes the mode for
    // the next key.
    super = true;
    v = type(f, v, "1");
    super = false;
    v = type(f, v, "2");
    EXPECT_EQ(v.text, QString::fromUtf16(u"Hal¹₂"));
}

TEST(AutoFormatter, PastedTextIsHandledInOrder) {
    const AutoFormatter f([] { return false; });
    const TextEditingValue pasted{"H2O", 3, 3};
    EXPECT_EQ(f.formatEditUpdate(atEnd(""), pasted).text, QString::fromUtf16(u"H₂O"));
    // In the middle of a text, the character in front counts: "Na|" + "2SO4".
    const TextEditingValue middle{"Na2SO4 + X", 6, 6};
    // The cursor moves from 2 to 6 while the text grows by 4, so the inserted part is "2SO4"; its
    // first digit is judged by the "a" before it, and " + X" stays as it was.
    EXPECT_EQ(f.formatEditUpdate({"Na + X", 2, 2}, middle).text, QString::fromUtf16(u"Na₂SO₄ + X"));
}

TEST(AutoFormatter, LeavesEditsThatAddNothingAndKeepsSelectionAndComposing) {
    const AutoFormatter f([] { return false; });
    // A digit typed over a selected digit: the length did not grow.
    const TextEditingValue replaced{"H3", 2, 2};
    EXPECT_EQ(f.formatEditUpdate({QString::fromUtf16(u"H₂"), 1, 2}, replaced), replaced);
    // A deletion.
    const TextEditingValue deleted{"H", 1, 1};
    EXPECT_EQ(f.formatEditUpdate({"H2", 2, 2}, deleted), deleted);
    // A cursor before the inserted part cannot hold it: nothing is rewritten.
    const TextEditingValue odd{"H22", 1, 1};
    // The text grew by 2 with the cursor at 1, so the inserted part would have to start at -1.
    EXPECT_EQ(f.formatEditUpdate({"H", 1, 1}, odd), odd);

    TextEditingValue composing{"H2", 2, 2, 0, 2};
    const TextEditingValue shown = f.formatEditUpdate({"H", 1, 1}, composing);
    // Only the text differs in the expected value: ₂ takes one UTF-16 unit just as 2 does, so the
    // offsets still fit.
    composing.text = QString::fromUtf16(u"H₂");
    EXPECT_EQ(shown, composing);
}

}  // namespace
}  // namespace zm
