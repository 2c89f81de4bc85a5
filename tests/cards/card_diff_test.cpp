/*
 * Tests how two card lists are compared and when two records count as showing the same value for a
 * field. The list tests build small lists with card(), pass them to diffCardLists and flatten the
 * result through described(), so one vector comparison checks kind, order and repeat counts
 * together. The value tests skip the lists and call showsSame on two records with a field looked
 * up by its key.
 */
#include "cards/card_diff.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "cards/card_fields.h"

namespace quillmar {
namespace {

using Kind = CardDifference::Kind;

// The default of -1 leaves the bandwidth unset, so cards built from a name alone differ in nothing
// but that name.
MergedCard card(std::string name, double bandwidth = -1) {
    MergedCard made;
    made.name = std::move(name);
    made.record.bandwidth = bandwidth;
    return made;
}

// Each difference as one line: "<kind> <card> <field or side and times>".
std::vector<std::string> described(const CardListDiff& diff) {
    std::vector<std::string> lines;
    for (const CardDifference& d : diff.differences) {
        switch (d.kind) {
            case Kind::ListedTwice:
                lines.push_back("! " + d.card +
                                (d.side == CardDifference::Side::A ? " A " : " B ") +
                                std::to_string(d.times));
                break;
            case Kind::Removed:
                lines.push_back("- " + d.card);
                break;
            case Kind::Added:
                lines.push_back("+ " + d.card);
                break;
            case Kind::Changed:
                // A null field prints as "card"; before and after are dereferenced unchecked, so a
                // Changed entry must carry both.
                lines.push_back("~ " + d.card + " " +
                                (d.field ? std::string(d.field->profileKey) : "card") + " " +
                                d.before->name + " " + d.after->name);
                break;
        }
    }
    return lines;
}

// The lists come in list order; the union keeps it, and a run of equal names
// (letter case ignored) is one card whose first index entry stands last.
TEST(DiffCardLists, WalksTheUnionInListOrder) {
    // "4A", "4a", "4a" form one run of three, reported under the last spelling as "! 4a A 3". Card
    // 60 is alike on both sides and yields no line.
    const MergedCards a = {card("40-1"), card("40-2", 5), card("4A"),
                           card("4a"),   card("4a"),      card("60")};
    const MergedCards b = {card("40-0"), card("40-2", 6), card("4a"), card("50"), card("60")};
    const CardListDiff diff = diffCardLists(a, b);
    EXPECT_TRUE(diff.differ);
    EXPECT_EQ(described(diff),
              (std::vector<std::string>{"+ 40-0", "- 40-1", "~ 40-2 bandwidth 40-2 40-2",
                                        "! 4a A 3", "+ 50"}));
    // The changed card points at each side's entry: the first index entry of a run.
    ASSERT_EQ(diff.differences.size(), 5u);
    // Both names print as 40-2, so only the addresses prove which entry was taken. They point into
    // a and b, which must outlive the diff.
    EXPECT_EQ(diff.differences[2].before, &a[1]);
    EXPECT_EQ(diff.differences[2].after, &b[1]);
}

TEST(DiffCardLists, SameListsDifferOnlyInHowOftenACardIsListed) {
    const MergedCards twice = {card("40-1"), card("40-1")};
    const MergedCards once = {card("40-1")};
    const struct {
        const char* name;
        // References bind to the named lists above; the {} temporaries of both_empty live as long
        // as the array.
        const MergedCards& a;
        const MergedCards& b;
        // Not the same as having no differences: twice against twice reports two repeats, yet
        // differ stays false.
        bool differ;
        std::vector<std::string> lines;
    } cases[] = {
        {"both_empty", {}, {}, false, {}},
        {"twice_alike", twice, twice, false, {"! 40-1 A 2", "! 40-1 B 2"}},
        {"twice_then_once", twice, once, true, {"! 40-1 A 2"}},
        {"once_then_twice", once, twice, true, {"! 40-1 B 2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CardListDiff diff = diffCardLists(c.a, c.b);
        EXPECT_EQ(diff.differ, c.differ);
        EXPECT_EQ(described(diff), c.lines);
    }
}

// Values compare as show --json prints them.
TEST(ShowsSame, UnsetAlikeHoweverHeldNumbersBySignToo) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const CardField& bandwidth = *findCardField("bandwidth");
    const struct {
        const char* name;
        // Any negative or NaN counts as unset, while 0 is a set value. Since 0.0 == -0.0 in C++,
        // plain equality would fail the last row.
        double a, b;
        bool same;
    } numbers[] = {
        {"unset_alike", -1, -0.5, true},    {"nan_is_unset", nan, -1, true},
        {"set_and_unset", 0, -1, false},    {"equal", 2500, 2500, true},
        {"different", 2500, 2500.5, false}, {"minus_zero_prints_apart", 0.0, -0.0, false},
    };
    for (const auto& c : numbers) {
        SCOPED_TRACE(c.name);
        CCardRecord a, b;
        a.bandwidth = c.a;
        b.bandwidth = c.b;
        EXPECT_EQ(showsSame(bandwidth, a, b), c.same);
    }
    CCardRecord a, b;
    b.changeover = 1;
    EXPECT_FALSE(showsSame(*findCardField("changeover"), a, b));
    b.config = "4x8";
    // Letter case counts in this value, unlike in the card names matched by the list diff.
    a.config = "4X8";
    EXPECT_FALSE(showsSame(*findCardField("config"), a, b));
    // The records already differ in changeover and config, so this shows that only the field
    // passed in is compared.
    EXPECT_TRUE(showsSame(*findCardField("same_as"), a, b));
}

}  // namespace
}  // namespace quillmar
