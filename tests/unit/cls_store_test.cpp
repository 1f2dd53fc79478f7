// The class-system object store: array growth, reference counts, removal
// by name and the emptying of the whole store.
#include <gtest/gtest.h>

#include "engine/lang/class/cls_store.h"

namespace talvo {
namespace {

class ClsStore : public ::testing::Test {
protected:
    void SetUp() override { cls_init(); }
    void TearDown() override { cls_init(); }
};

TEST_F(ClsStore, ArrayCapacityGrowsByTreeLevels) {
    struct Case { std::int64_t index, capacity; };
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
    EXPECT_NE(a, b);
    EXPECT_EQ(cls_node(a), nullptr);
}

TEST_F(ClsStore, ACycleOfKeyNodesReachesNothing) {
    const clskey a = cls_make_named_keyref("a", nullkey);
    const clskey b = cls_make_named_keyref("b", a);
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
    for (const char* n : {"mid", "apple", "zebra"}) cls_make_named_keyref(n, nullkey);
    const std::vector<std::string> want = {"zebra", "apple", "mid"};
    EXPECT_EQ(cls_toplevel_names(true), want);
}

}  // namespace
}  // namespace talvo
