// Values taken in place by class objects: the target keeps its key and its
// room; a longer value turns it into a reference; a target with no room
// for a key is refused with a raised break. Strings set through the
// accessor follow the same rule, and members emptied through it drop what
// they held.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/lang/class/cls_access.h"
#include "engine/lang/class/cls_run.h"
#include "engine/lang/class/cls_store.h"
#include "engine/output/output.h"
#include "tests/unit/cls_destructor_log.h"
#include "tests/unit/output_recorder.h"

namespace talvo {
namespace {

class ClsRekey : public clstest::StoreOutputTest {
protected:
    // A global holding a new value, as ".name = value" leaves it.
    clskey global(const char* name, clskey value) {
        cls_make_named_keyref(name, value);
        return value;
    }
};

TEST_F(ClsRekey, ValueWithRoomIsTakenInPlace) {
    const clskey t = global("g", cls_newstring(nullptr, "a fairly long text"));
    const clskey held = cls_newarray(nullptr);
    cls_add_to_array(cls_node(held), 0, t);
    const clskey s = cls_newstring(nullptr, "short");
    ASSERT_EQ(cls_rekey(s, cls_find_top("g")), 0);
    EXPECT_EQ(cls_node(s), nullptr) << "the source goes once taken";
    ASSERT_NE(cls_node(t), nullptr);
    EXPECT_EQ(cls_node(t)->type, cls_string);
    EXPECT_EQ(cls_node(t)->str, "short");
    EXPECT_EQ(cls_node(t)->length, 19) << "the node keeps its room";
    EXPECT_EQ(cls_node(t)->refcount, 2);

    // A double into a double, an instance into an instance: same room.
    const clskey d = global("d", cls_newnumber(nullptr, 1));
    ASSERT_EQ(cls_rekey(cls_newnumber(nullptr, 2.5), d), 0);
    EXPECT_EQ(cls_node(d)->num, 2.5);
    const clskey ct = cls_store(cls_classtype, "k");
    const clskey old = global("o", cls_store(cls_class, nullptr));
    cls_node(old)->ctype = ct;
    cls_incref(ct);
    const clskey fresh = cls_store(cls_class, nullptr);
    cls_node(fresh)->ctype = ct;
    cls_incref(ct);
    ASSERT_EQ(cls_rekey(fresh, old), 0);
    EXPECT_EQ(cls_node(old)->type, cls_class);
    EXPECT_EQ(destroyed.size(), 1u) << "the former value's destructor runs once";
    EXPECT_EQ(cls_node(ct)->refcount, 1);
}

TEST_F(ClsRekey, LongerValueMakesTheTargetAReference) {
    const clskey t = global("g", cls_newstring(nullptr, "abc"));  // 8 bytes of room
    const clskey s = cls_newstring(nullptr, "a text longer than eight");
    ASSERT_EQ(cls_rekey(s, cls_find_top("g")), 0);
    ASSERT_NE(cls_node(t), nullptr);
    EXPECT_EQ(cls_node(t)->type, cls_key);
    EXPECT_EQ(cls_node(t)->target, s);
    EXPECT_EQ(cls_node(s)->refcount, 1);
    clskey k = cls_find_top("g");
    const clsnode* v = cls_drill(&k);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(k, s);
    EXPECT_EQ(v->str, "a text longer than eight");
    // Removing the global removes the chain.
    EXPECT_EQ(cls_unlink_name("g"), 0);
    EXPECT_EQ(cls_node(t), nullptr);
    EXPECT_EQ(cls_node(s), nullptr);
}

TEST_F(ClsRekey, TargetWithoutRoomForAKeyIsRefusedWithABreak) {
    const clskey code = cls_store(cls_code, nullptr);
    cls_incref(code);
    ASSERT_EQ(cls_node(code)->length, 1);
    const clskey s = cls_newnumber(nullptr, 3);
    breakflags.stopflag = 0;
    EXPECT_EQ(cls_rekey(s, code), 4050);
    EXPECT_EQ(lines(), std::vector<std::string>{"cls_rekey, target (" + hex(code) + ") too small for source (" +
                                                hex(s) + ")"});
    EXPECT_NE(breakflags.stopflag.load(), 0u);
    EXPECT_EQ(cls_node(s), nullptr) << "the source no one holds is removed";
    ASSERT_NE(cls_node(code), nullptr);
    EXPECT_EQ(cls_node(code)->type, cls_code);
}

TEST_F(ClsRekey, SetStrWritesInPlaceOnlyWhileTheTextHasRoom) {
    const clskey t = global("g", cls_newstring(nullptr, ""));
    ASSERT_EQ(cls_node(t)->length, 8);
    ASSERT_EQ(cls_set_str(cls_find_top("g"), "1234567"), 0);
    EXPECT_EQ(cls_node(t)->type, cls_string);
    EXPECT_EQ(cls_node(t)->str, "1234567");
    ASSERT_EQ(cls_set_str(cls_find_top("g"), "12345678"), 0);
    EXPECT_EQ(cls_node(t)->type, cls_key) << "eight characters need nine bytes";
    clskey k = t;
    const clsnode* v = cls_drill(&k);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->str, "12345678");
    EXPECT_EQ(v->length, 9);
    EXPECT_EQ(cls_set_str(cls_newnumber("n", 1), "x"), 4005);
}

}  // namespace
}  // namespace talvo

namespace talvo {
namespace {

// Members emptied through the accessor: a reference member holds the null
// key afterwards, an array element slot too; the values they held go.
class ClsNullout : public clstest::StoreOutputTest {};

TEST_F(ClsNullout, ReferenceAndElementSlotsAreEmptied) {
    const clskey ct = cls_store(cls_classtype, "k");
    const clskey o = cls_store(cls_class, nullptr);
    cls_node(o)->ctype = ct;
    cls_incref(ct);
    cls_make_named_keyref("g", o);
    const clskey v = cls_newnumber(nullptr, 7);
    const clskey arr = cls_newarray(nullptr);
    const clskey e1 = cls_newstring(nullptr, "one"), e2 = cls_newstring(nullptr, "two");
    cls_add_to_array(cls_node(arr), 0, e1);
    cls_add_to_array(cls_node(arr), 1, e2);
    std::string ref;
    ASSERT_EQ(cls_add_dynamic_attrib(o, v, "m", &ref), 0);
    ASSERT_EQ(cls_add_dynamic_attrib(o, arr, "a", &ref), 0);
    const clskey g = cls_find_top("g");

    ASSERT_EQ(cls_nullout_attrib(g, "m"), 0);
    EXPECT_EQ(cls_node(v), nullptr);
    clskey slot = nullkey, value = nullkey;
    std::int64_t dex = -1;
    ASSERT_TRUE(cls_find_member(o, "m", &slot, &dex, &value)) << "the member stays";
    EXPECT_EQ(cls_drill(&value), nullptr) << "and reaches nothing";

    ASSERT_EQ(cls_nullout_attrib(g, "a[2]"), 0);
    EXPECT_EQ(cls_node(e2), nullptr);
    EXPECT_EQ(cls_array_valuekey(cls_node(arr), 1), nullkey);
    EXPECT_EQ(cls_array_valuekey(cls_node(arr), 0), e1);

    EXPECT_EQ(cls_nullout_attrib(g, "nosuch"), 4012);
    EXPECT_EQ(cls_nullout_attrib(cls_newnumber(nullptr, 1), "m"), 4005);
    EXPECT_EQ(cls_active(), nullkey) << "the current object is put back";
}

}  // namespace
}  // namespace talvo
