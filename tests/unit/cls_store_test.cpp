// The class-system object store: array growth, reference counts, removal
// by name and the emptying of the whole store.
#include <gtest/gtest.h>

#include "engine/lang/class/cls_store.h"

namespace talvo {
namespace {

// Exercises the object store through keys, where cls_node turns a key into its node or into null
// once the object is gone. Objects are made without a name, then held by an array slot or a global
// name, and the tests watch what disappears when a holder is released. The later tests join an
// array's texts into one quoted string. cls_init runs on both sides of each test because the
// top-level name listing expects exactly the names its own test made.
class ClsStore : public ::testing::Test {
protected:
    void SetUp() override { cls_init(); }
    void TearDown() override { cls_init(); }
};

TEST_F(ClsStore, ArrayCapacityGrowsByTreeLevels) {
    struct Case { std::int64_t index, capacity; };
    // The capacity is the smallest power of ten above the index: index 0 fits in 10, but index 10
    // is already the eleventh slot and needs 100.
    const Case cases[] = {{0, 10}, {10, 100}, {1000, 10000}, {999999999, 1000000000}};
    for (const Case& c : cases) {
        const clskey a = cls_newarray(nullptr);
        ASSERT_EQ(cls_add_to_array(cls_node(a), c.index, cls_newnumber(nullptr, 1)), 0);
        EXPECT_EQ(cls_node(a)->capacity, c.capacity) << c.index;
        EXPECT_EQ(cls_node(a)->maxdex, c.index);
        cls_unlink0(a);
    }
}

TEST_F(ClsStore, IndexBeyondInt32CapacityRefusedAndValueFreed) {
    const clskey a = cls_newarray(nullptr);
    const clskey v = cls_newnumber(nullptr, 2);
    // This index would need a capacity of 10000000000, which an int32 cannot hold. The call takes
    // over the value even when it refuses, so v must not be used or released afterwards.
    EXPECT_EQ(cls_add_to_array(cls_node(a), 1000000000, v), 4000);
    EXPECT_EQ(cls_node(v), nullptr);
    EXPECT_EQ(cls_node(a)->capacity, 0);
    EXPECT_EQ(cls_node(a)->maxdex, -1);
}

TEST_F(ClsStore, ReferencedValueOutlivesItsGlobalName) {
    const clskey v = cls_newstring(nullptr, "kept");
    cls_make_named_keyref("g", v);
    const clskey holder = cls_newarray(nullptr);
    ASSERT_EQ(cls_add_to_array(cls_node(holder), 0, v), 0);
    // Dropping the name gives up one of two references; the array slot still keeps the node alive.
    EXPECT_EQ(cls_unlink_name("g"), 0);
    EXPECT_EQ(cls_find_top("g"), nullkey);
    ASSERT_NE(cls_node(v), nullptr);
    EXPECT_EQ(cls_node(v)->str, "kept");
    cls_unlink0(holder);  // the array was the last holder
    EXPECT_EQ(cls_node(v), nullptr);
    EXPECT_EQ(cls_unlink_name("g"), 4012);
}

TEST_F(ClsStore, KeysAreNeverReusedAfterDiscard) {
    const clskey a = cls_make_named_keyref("x", cls_newnumber(nullptr, 1));
    cls_discard();
    EXPECT_EQ(cls_node(a), nullptr);
    const clskey b = cls_make_named_keyref("x", cls_newnumber(nullptr, 1));
    // A fresh key for the same name keeps a stale key from reaching the new object.
    EXPECT_NE(a, b);
    EXPECT_EQ(cls_node(a), nullptr);
}

TEST_F(ClsStore, ACycleOfKeyNodesReachesNothing) {
    const clskey a = cls_make_named_keyref("a", nullkey);
    const clskey b = cls_make_named_keyref("b", a);
    // The loop can only be closed by hand, since b needs the key of a before it exists.
    cls_node(a)->target = b;
    clskey k = a;
    EXPECT_EQ(cls_drill(&k), nullptr);
    EXPECT_EQ(k, nullkey);
}

TEST_F(ClsStore, HashChainsOrderTopLevelNames) {
    EXPECT_EQ(qad_hash("zebra"), 482);
    EXPECT_EQ(qad_hash("pt"), 3588);
    EXPECT_EQ(qad_hash("apple"), 4717);
    EXPECT_EQ(qad_hash("mid"), 5157);
    // Names are made in the reverse of the expected order, so the listing must follow the hash
    // values 482, 4717, 5157 and not creation.
    for (const char* n : {"mid", "apple", "zebra"}) cls_make_named_keyref(n, nullkey);
    const std::vector<std::string> want = {"zebra", "apple", "mid"};
    EXPECT_EQ(cls_toplevel_names(true), want);
}

}  // namespace
}  // namespace talvo

namespace talvo {
namespace {

// Builds an array whose slots hold the given texts; a null text leaves the
// slot empty, "#" stores a number there.
clskey text_array(std::initializer_list<const char*> texts) {
    const clskey a = cls_newarray(nullptr);
    std::int64_t i = 0;
    for (const char* t : texts) {
        // The null test comes first because a std::string cannot be built from a null pointer.
        if (t && std::string(t) == "#") cls_add_to_array(cls_node(a), i, cls_newnumber(nullptr, 5));
        else if (t) cls_add_to_array(cls_node(a), i, cls_newstring(nullptr, t));
        // Counts null texts too, so {"a", nullptr, "c"} puts "c" at index 2 and leaves index 1
        // unset.
        ++i;
    }
    return a;
}

TEST_F(ClsStore, ArrayJoinedIntoQuotedText) {
    struct Case { std::initializer_list<const char*> elems; const char* want; };
    const Case cases[] = {
        {{"red"}, "red"},                              // one element stands bare
        {{"a b"}, "a b"},
        {{"f(x)"}, "`\"f(x)\"'"},                      // ... unless it needs compound quotes
        {{"red", "say \"hi\"", "g(1"}, "\"red\" `\"say \"hi\"\"' `\"g(1\"'"},
        {{"#", "b", "c"}, " \"b\" \"c\""},             // a skipped first slot still gets its blank
        {{"a", nullptr, "c"}, "\"a\" \"c\""},           // an empty slot adds nothing
        {{}, ""},
    };
    for (const Case& c : cases) {
        const clskey a = text_array(c.elems);
        std::string out = "stale";
        EXPECT_EQ(cls_array_to_qstring(a, out, 5400), 0);
        EXPECT_EQ(out, c.want);
        cls_unlink0(a);
    }
}

TEST_F(ClsStore, ArrayJoinStopsBeforeOverflowAndRefusesNonArrays) {
    const clskey a = text_array({"abc", "defg"});
    std::string out;
    // "abc" needs 0+3+4 = 7; then 5+4+4 = 13 > 12.
    EXPECT_EQ(cls_array_to_qstring(a, out, 12), 912);
    EXPECT_EQ(out, "\"abc\"");
    // The bound counts four characters for quotes on each element, so 13 is needed although the
    // finished text has only 12.
    EXPECT_EQ(cls_array_to_qstring(a, out, 13), 0);
    EXPECT_EQ(out, "\"abc\" \"defg\"");
    // Through a reference to the array.
    const clskey r = cls_make_named_keyref("arr", a);
    EXPECT_EQ(cls_array_to_qstring(r, out, 100), 0);
    EXPECT_EQ(out, "\"abc\" \"defg\"");
    EXPECT_EQ(cls_array_to_qstring(cls_newstring(nullptr, "x"), out, 100), 4020);
    EXPECT_EQ(cls_array_to_qstring(nullkey, out, 100), 4010);
    EXPECT_EQ(out, "");
}

}  // namespace
}  // namespace talvo
