// The class system's programming interface: array pushes, pops and
// deletions, members declared in one object and read and written through
// their keys (numbers, strings, blobs, array elements), keys found by name
// and by text, renaming a global, and the value texts of listings and of
// _cls _dmm.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/lang/class/cls_access.h"
#include "engine/lang/class/cls_run.h"
#include "engine/lang/class/cls_store.h"
#include "engine/statfn/storage_conv.h"
#include "tests/unit/cls_destructor_log.h"

namespace talvo {
namespace {

class ClsAccess : public clstest::StoreOutputTest {
protected:
    // An array holding strings at the 0-based indices given.
    static clskey array_with(std::initializer_list<std::int64_t> at) {
        const clskey a = cls_newarray(nullptr);
        for (std::int64_t i : at) cls_add_to_array(cls_node(a), i, cls_newstring(nullptr, std::to_string(i)));
        return a;
    }
    // A global instance g of a new class t, as ".g = .t.new" leaves it.
    static clskey instance() {
        const clskey o = cls_newvalue(clstest::make_classtype("t"));
        cls_node(o)->proto = false;
        cls_make_named_keyref("g", o);
        return o;
    }
};

TEST_F(ClsAccess, PopAndDeleteLowerTheHighestIndex) {
    struct Case {
        const char* what;
        std::initializer_list<std::int64_t> filled;
        std::int64_t emptied;  // a slot emptied in place first (-1 none)
        bool pop;              // else delete
        std::int64_t index;    // of the delete
        std::int32_t maxdex;
        std::vector<std::string> printed;
    };
    const Case cases[] = {
        {"pop over an empty last slot goes down by one only", {0, 1, 3}, 3, true, 0, 2, {}},
        {"pop of a full last slot", {0, 1, 3}, -1, true, 0, 2, {}},
        {"deleting the last skips every empty slot below", {0, 1, 4}, -1, false, 4, 1, {}},
        {"deleting the only element empties the array", {5}, -1, false, 5, -1, {}},
        {"deleting an inner element keeps the highest index", {0, 1, 3}, -1, false, 1, 3, {}},
        {"deleting an empty slot does nothing", {0, 3}, -1, false, 2, 3, {"HI -- nothing to do"}},
        {"an index past the highest does nothing", {0, 3}, -1, false, 4, 3, {}},
        {"a negative index does nothing", {0, 3}, -1, false, -1, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const clskey a = array_with(c.filled);
        if (c.emptied >= 0) {
            ASSERT_EQ(cls_add_to_array(cls_node(a), c.emptied, nullkey), 0);
        }
        EXPECT_EQ(c.pop ? cls_array_pop(a) : cls_array_delete_el(a, c.index), 0);
        EXPECT_EQ(cls_node(a)->maxdex, c.maxdex);
        EXPECT_EQ(lines(), c.printed);
        cls_unlink0(a);
    }
    // Popping an empty array leaves it empty.
    const clskey e = cls_newarray(nullptr);
    EXPECT_EQ(cls_array_pop(e), 0);
    EXPECT_EQ(cls_node(e)->maxdex, -1);
}

TEST_F(ClsAccess, ArrayOperationsRefuseWhatIsNoArray) {
    const clskey n = cls_newnumber(nullptr, 1);
    const clskey v = cls_newstring(nullptr, "pushed");
    EXPECT_EQ(cls_array_push(n, v), 4020);
    EXPECT_EQ(cls_node(v), nullptr) << "a value no one took is removed";
    EXPECT_EQ(cls_array_push(nullkey, cls_newnumber(nullptr, 2)), 4010);
    EXPECT_EQ(cls_array_pop(n), 4020);
    EXPECT_EQ(cls_array_delete_el(n, 0), 4020);
    EXPECT_EQ(cls_arr_setnum(n, 0, 1), 4020);
    EXPECT_EQ(cls_arr_nels(n), -1);
    EXPECT_EQ(cls_arrindexof(n, "1"), -1);
}

TEST_F(ClsAccess, ElementsAreSetInKindOrReplaced) {
    const clskey a = array_with({0, 1});
    const clskey s0 = cls_arr_key(a, 0);
    // An element of another kind is replaced by a new value.
    ASSERT_EQ(cls_arr_setnum(a, 0, 2.5), 0);
    EXPECT_EQ(cls_node(s0), nullptr);
    const clskey n0 = cls_arr_key(a, 0);
    EXPECT_EQ(cls_type(n0), cls_double);
    // One of the same kind keeps its key.
    ASSERT_EQ(cls_arr_setnum(a, 0, 7), 0);
    EXPECT_EQ(cls_arr_key(a, 0), n0);
    EXPECT_EQ(cls_get_num(n0), 7);
    const clskey s1 = cls_arr_key(a, 1);
    ASSERT_EQ(cls_arr_setstr(a, 1, "one"), 0);
    EXPECT_EQ(cls_arr_key(a, 1), s1);
    EXPECT_STREQ(cls_get_str(s1), "one");
    // A new index is stored; the texts and the search follow the elements.
    ASSERT_EQ(cls_arr_setstr(a, 4, "four"), 0);
    ASSERT_EQ(cls_arr_push_str(a, "five"), 0);
    EXPECT_EQ(cls_arr_nels(a), 5);
    EXPECT_EQ(cls_array_str(a, 0), "7");
    EXPECT_EQ(cls_array_str(a, 2), "");
    EXPECT_EQ(cls_arrindexof(a, "five"), 5);
    EXPECT_EQ(cls_arrindexof(a, "7"), 0);
    EXPECT_EQ(cls_arrindexof(a, ""), 2) << "an empty slot reads as the empty text";
    EXPECT_EQ(cls_arrindexof(a, "six"), -1);
    const unsigned char bytes[] = {1, 2, 3};
    ASSERT_EQ(cls_arr_setblob(a, 0, bytes, 3), 0);
    EXPECT_EQ(cls_type(cls_arr_key(a, 0)), cls_blob);
}

TEST_F(ClsAccess, MembersDeclaredInAnObjectAreReadAndWrittenThroughTheirKeys) {
    const clskey o = instance();
    const clskey g = cls_find_top("g");
    const unsigned char bytes[] = {0xde, 0xad, 0xbe, 0xef, 0x00, 0x01, 0x02, 0x03, 0x04};
    ASSERT_EQ(cls_declare_num(g, "n", 4), 0);
    ASSERT_EQ(cls_declare_str(g, "s", "abc"), 0);
    ASSERT_EQ(cls_declare_blob(g, "b", bytes, sizeof bytes), 0);
    ASSERT_EQ(cls_declare_array(g, "a"), 0);

    clskey n = cls_keyofnm_inclass(o, "n");
    EXPECT_EQ(cls_get_num(n), 4);
    EXPECT_EQ(cls_keyofnm("g.n"), cls_drill(&n) ? n : nullkey);
    EXPECT_STREQ(get_str(o, "s"), "abc");
    EXPECT_STREQ(get_str(o, "nosuch"), "");
    EXPECT_STREQ(get_str(o, "n"), "") << "a number is no string";
    EXPECT_EQ(cls_get_num(cls_keyofnm("g.s")), misval_code(0));
    EXPECT_EQ(cls_get_str(cls_keyofnm("g.n")), nullptr);

    const clskey b = cls_keyofnm("g.b");
    int type = 0;
    const unsigned char* got = cls_get_blob(b, &type);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(type, cls_blob);
    EXPECT_EQ(cls_len(b), sizeof bytes);
    EXPECT_EQ(std::memcmp(got, bytes, sizeof bytes), 0);
    EXPECT_EQ(cls_get_blob(cls_keyofnm("g.s"), &type), nullptr);
    EXPECT_EQ(type, cls_string);
    EXPECT_EQ(cls_arr_nels(cls_keyofnm("g.a")), -1);

    // Writing: fewer blob bytes go over the start and keep the length; more
    // are taken in place (the node has room for a key), so the key the
    // member holds still reaches them.
    const unsigned char two[] = {9, 9};
    ASSERT_EQ(cls_set_blob(b, two, sizeof two), 0);
    EXPECT_EQ(cls_len(b), sizeof bytes);
    EXPECT_EQ(cls_get_blob(b)[0], 9);
    EXPECT_EQ(cls_get_blob(b)[2], 0xbe);
    const std::vector<unsigned char> longer(12, 7);
    ASSERT_EQ(cls_set_blob(b, longer.data(), longer.size()), 0);
    EXPECT_EQ(cls_len(cls_keyofnm("g.b")), 12u);
    EXPECT_EQ(cls_get_blob(cls_keyofnm("g.b"))[11], 7);
    EXPECT_EQ(cls_set_num(cls_keyofnm("g.n"), 5), 0);
    EXPECT_EQ(cls_get_num(cls_keyofnm("g.n")), 5);
    EXPECT_EQ(cls_set_num(cls_keyofnm("g.s"), 5), 4005);
    EXPECT_EQ(cls_set_blob(cls_keyofnm("g.s"), two, 2), 4005);

    // The member lists of the instance.
    EXPECT_EQ(cls_dynamic_arr(g), cls_node(o)->dmembers);
    EXPECT_EQ(cls_arr_nels(cls_dynamic_arr(g)), 3);
    EXPECT_EQ(cls_instance_arr(g), cls_node(o)->imembers);
    EXPECT_EQ(cls_classnm(g), "t");
    EXPECT_EQ(cls_isofclass(g, "t"), 1);
    EXPECT_EQ(cls_isofclass(g, "g"), 1) << "the class of a global instance";
    EXPECT_EQ(cls_isofclass(g, "nosuch"), 0);
    EXPECT_EQ(lines(), std::vector<std::string>{});
}

TEST_F(ClsAccess, ValuesTooLargeForANodeAreRefused) {
    const std::string huge(std::size_t{1} << 25, 'x');
    const clskey o = instance();
    const clskey a = cls_newarray(nullptr);
    const clskey s = cls_newstring(nullptr, "short");
    EXPECT_EQ(cls_declare_str(o, "m", huge), 4052);
    EXPECT_EQ(cls_declare_blob(o, "b", huge.data(), huge.size()), 4052);
    EXPECT_EQ(cls_set_str(s, huge), 4052);
    EXPECT_STREQ(cls_get_str(s), "short");
    EXPECT_EQ(cls_arr_setstr(a, 0, huge), 4052);
    EXPECT_EQ(cls_arr_push_str(a, huge), 4052);
    EXPECT_EQ(cls_arr_nels(a), -1);
    EXPECT_EQ(cls_dynamic_arr(o), nullkey) << "nothing was declared";
    EXPECT_EQ(lines(), (std::vector<std::string>{"class element too large to store", "class element too large to store"}));
}

TEST_F(ClsAccess, MembersAreDeclaredOnlyInInstances) {
    const clskey n = cls_newnumber("num", 1);
    EXPECT_EQ(cls_declare_num(n, "m", 1), 4005);
    EXPECT_EQ(cls_declare_str(nullkey, "m", "x"), 4010);
    EXPECT_EQ(cls_assign_class(n, "m", cls_newnumber(nullptr, 2)), 4005);
    EXPECT_EQ(lines(), (std::vector<std::string>{"invalid type usage", "class key not found", "invalid type usage"}));
}

TEST_F(ClsAccess, AReferenceRunsWithAnObjectMadeCurrent) {
    const clskey o = instance();
    ASSERT_EQ(cls_declare_num(o, "n", 1), 0);
    // A one-name path is a member of the object made current, which goes
    // back afterwards.
    EXPECT_EQ(cls_pgm_newactive("..n.ref_n + 2", o), 0);
    clskey n = cls_keyofnm("g.n");
    cls_drill(&n);
    EXPECT_EQ(cls_node(n)->refcount, 3);
    EXPECT_EQ(cls_active(), nullkey);
    EXPECT_EQ(cls_pgm_newactive("n", nullkey), 4010);
    EXPECT_EQ(cls_pgm_newactive("n", cls_newnumber(nullptr, 1)), 4013);
    EXPECT_EQ(cls_active(), nullkey);
    EXPECT_EQ(lines(), (std::vector<std::string>{"class key not found", "not a class type"}));
}

TEST_F(ClsAccess, KeyTextsAndRenaming) {
    const clskey v = cls_newstring(nullptr, "kept");
    cls_make_named_keyref("old", v);
    const std::string ref = key_to_ref(v);
    EXPECT_EQ(ref, "__key(" + hex(v) + ")");
    EXPECT_EQ(key_to_ref_array(v, 2), ref + "[3]");
    EXPECT_EQ(key_to_ref_array(v, -1), ref);
    EXPECT_EQ(key_to_Kstr(v), "K" + hex(v));
    clskey k = nullkey;
    EXPECT_EQ(ref_to_key(&k, ("  " + ref).c_str()), 0) << "key_to_ref checks the key out";
    EXPECT_EQ(k, v);
    const clskey fresh = cls_newnumber(nullptr, 1);
    k = v;
    EXPECT_EQ(ref_to_key(&k, cls_keytext(fresh).c_str()), 4009);
    EXPECT_EQ(k, nullkey);
    EXPECT_EQ(*cls_keyofname("old"), v);

    ASSERT_EQ(cls_rename_top("new", "old"), 0);
    EXPECT_EQ(cls_find_top("old"), nullkey);
    EXPECT_EQ(cls_keyofnm("new"), v);
    EXPECT_EQ(cls_node(v)->refcount, 1);
    EXPECT_EQ(cls_rename_top("x", "nosuch"), 4012);
    EXPECT_EQ(lines(), std::vector<std::string>{"nosuch: name not found"});
}

TEST_F(ClsAccess, ValueTextsStayWithinTheNodesData) {
    struct Case {
        const char* what;
        clskey node;
        int width;
        std::string listed;  // data_to_str
        std::string data;    // _cls _dmm's r(data)
    };
    const unsigned char four[] = {0x78, 0x56, 0x34, 0x12, 0x99};
    const unsigned char one[] = {0xab};
    const unsigned char nul[] = {'h', 'i', 0, 'x'};
    const clskey arr = array_with({0, 2});
    const Case cases[] = {
        // The display format %16.0g right-justifies in 16 columns; the
        // listing keeps 15 of them.
        {"a double", cls_newnumber(nullptr, 5.25), 16, std::string(12, ' ') + "5.2", "5.25"},
        {"a string", cls_newstring(nullptr, "a long text here"), 8, "a long ", "a long text here"},
        {"a blob's first four bytes", cls_newblob(nullptr, four, sizeof four), 20, "(blob) 12345678...", "xV4\x12\x99"},
        {"a one-byte blob", cls_newblob(nullptr, one, 1), 20, "(blob) ab...", "\xab"},
        {"an empty blob", cls_newblob(nullptr, nullptr, 0), 20, "(blob) 0...", ""},
        {"a blob holding a NUL", cls_newblob(nullptr, nul, sizeof nul), 20, "(blob) 78006968...", "hi"},
        {"an array", arr, 16, "maxdex=2", ""},
        {"a key node", cls_make_named_keyref(nullptr, arr), 16, hex(arr), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(data_to_str(*cls_node(c.node), c.width), c.listed);
        EXPECT_EQ(cls_data_text(*cls_node(c.node)), c.data);
    }
}

TEST_F(ClsAccess, CopiesShareOrCopyBlobs) {
    const unsigned char bytes[] = {1, 2, 3, 4};
    const clskey b = cls_newblob(nullptr, bytes, sizeof bytes);
    const clskey copy = cls_newvalue(b);
    ASSERT_NE(copy, b);
    EXPECT_EQ(cls_len(copy), 4u);
    EXPECT_EQ(cls_get_blob(copy)[3], 4);
    EXPECT_EQ(cls_clonevalueref(b), b) << "the sharing copy is the blob itself";
    EXPECT_STREQ(cls_map9_type(cls_blob), "blob");
    EXPECT_STREQ(cls_map9_type(cls_tmpstring), "tmpstring");
    EXPECT_STREQ(cls_map9_type(14), "");
}

TEST_F(ClsAccess, UnlinkingLeavesMarkersAndRefusesContexts) {
    struct Case {
        int type;
        std::vector<std::string> printed;
    };
    const Case cases[] = {
        {cls_code, {}},
        {cls_attribute, {}},
        {cls_encoding, {}},
        {cls_context, {"attempt to cls_unlink() a context class context out of range"}},
        {cls_arraynode, {"attempt to cls_unlink() an array node class context out of range"}},
        {20, {"attempt to cls_unlink() an object of unknown type class context out of range"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const clskey k = cls_store(c.type, nullptr);
        cls_unlink0(k);
        EXPECT_NE(cls_node(k), nullptr) << "nothing is freed";
        EXPECT_EQ(lines(), c.printed);
    }
}

TEST_F(ClsAccess, DiscardAlsoRemovesGlobalsThatSomethingHolds) {
    // A global whose key node an array holds: the first sweeps pass it by;
    // a later one removes it, so the instance's destructor still runs
    // before the store is freed.
    const clskey o = instance();
    const clskey holder = cls_newarray(nullptr);
    cls_incref(holder);
    cls_add_to_array(cls_node(holder), 0, cls_find_top("g"));
    cls_discard();
    EXPECT_EQ(destroyed, std::vector<clskey>{o});
}

}  // namespace
}  // namespace talvo
