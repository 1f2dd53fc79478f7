// Class objects in the store: removal order and destructors, what survives
// a removal by name, key texts, and taking a value in place.
#include <gtest/gtest.h>

#include <vector>

#include "engine/lang/class/cls_store.h"
#include "tests/unit/cls_destructor_log.h"

namespace talvo {
namespace {

class ClsObjects : public ::testing::Test {
protected:
    static clskey classtype(const char* name) { return clstest::make_classtype(name); }
    clstest::destructor_log log;
    std::vector<clskey>& destroyed = log.keys;
};

TEST_F(ClsObjects, DiscardRunsDestructorsOfInstancesOnlyNeverOfAPrototype) {
    const clskey ct = classtype("t");
    const clskey o = cls_newvalue(ct);
    cls_node(o)->proto = false;
    cls_make_named_keyref("g", o);
    // An instance held by another global's array is removed after it.
    const clskey inner = cls_newvalue(ct);
    cls_node(inner)->proto = false;
    const clskey arr = cls_newarray(nullptr);
    cls_add_to_array(cls_node(arr), 0, inner);
    cls_make_named_keyref("holder", arr);
    const clskey proto = cls_node(ct)->prototype;
    cls_discard();
    ASSERT_EQ(destroyed.size(), 2u);
    EXPECT_EQ(cls_node(ct), nullptr);
    for (clskey k : destroyed) EXPECT_NE(k, proto);
    EXPECT_TRUE((destroyed[0] == o && destroyed[1] == inner) || (destroyed[0] == inner && destroyed[1] == o));
}

TEST_F(ClsObjects, RemovalByNameKeepsWhatIsStillHeld) {
    const clskey ct = classtype("t");
    const clskey o = cls_newvalue(ct);
    cls_node(o)->proto = false;
    cls_make_named_keyref("g", o);
    EXPECT_EQ(cls_node(ct)->refcount, 1);
    EXPECT_EQ(cls_unlink_name("t"), 0);
    EXPECT_NE(cls_node(ct), nullptr) << "a class type with a live instance stays";

    const clskey v = cls_newnumber(nullptr, 3);
    cls_make_named_keyref("n", v);
    const clskey arr = cls_newarray(nullptr);
    cls_add_to_array(cls_node(arr), 0, v);
    EXPECT_EQ(cls_unlink_name("n"), 0);
    EXPECT_EQ(cls_find_top("n"), nullkey);
    ASSERT_NE(cls_node(v), nullptr) << "the value an array holds stays";
    EXPECT_EQ(cls_node(v)->num, 3);

    // The last instance releases the class type it held.
    EXPECT_EQ(cls_unlink_name("g"), 0);
    EXPECT_EQ(cls_node(o), nullptr);
    EXPECT_EQ(destroyed, std::vector<clskey>{o});
    EXPECT_EQ(cls_node(ct), nullptr);
    EXPECT_EQ(cls_unlink_name("t"), 4012);
}

TEST_F(ClsObjects, KeyTextsAreAcceptedOnlyWhenCheckedOut) {
    const clskey v = cls_newstring(nullptr, "x");
    const std::string text = cls_keytext(v);
    clskey k = nullkey;
    std::size_t len = 0;
    EXPECT_EQ(cls_ref_to_key(text.c_str(), &k, &len), 4009);
    cls_check_out(v);
    ASSERT_EQ(cls_ref_to_key((text + "[2]").c_str(), &k, &len), 0);
    EXPECT_EQ(k, v);
    EXPECT_EQ(len, text.size());
    cls_unlink0(v);
    EXPECT_EQ(cls_ref_to_key(text.c_str(), &k, &len), 4009) << "a removed node's text names nothing";
    EXPECT_EQ(cls_ref_to_key("__key(zz)", &k, &len), 4009);
    EXPECT_EQ(cls_ref_to_key("__key(1", &k, &len), 4009);
}

TEST_F(ClsObjects, CopiesOfInstancesAreDeepAndCountTheirClassType) {
    const clskey ct = classtype("t");
    const clskey proto = cls_node(ct)->prototype;
    const clskey members = cls_newarray(nullptr);
    cls_incref(members);
    cls_node(proto)->imembers = members;
    {
        cls_depth_raise below;
        cls_add_to_array(cls_node(members), 0, cls_make_named_keyref("x", cls_newnumber(nullptr, 1)));
    }
    const clskey a = cls_newvalue(ct);
    const clskey b = cls_newvalue(a);
    EXPECT_EQ(cls_node(ct)->refcount, 2);
    clskey ax = cls_array_valuekey(cls_node(cls_node(a)->imembers), 0);
    clskey bx = cls_array_valuekey(cls_node(cls_node(b)->imembers), 0);
    ASSERT_NE(ax, bx);
    cls_node(ax)->num = 5;
    EXPECT_EQ(cls_node(bx)->num, 1);
    EXPECT_EQ(cls_node(ax)->type, cls_double) << "members of a copy are values, not references";
    EXPECT_EQ(cls_find_top("x"), nullkey) << "member names stay below top level";
}

}  // namespace
}  // namespace talvo
