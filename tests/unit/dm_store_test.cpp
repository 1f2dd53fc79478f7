// Unit tests of the named-object store: name limits, finds and move-to-front,
// re-creation within the slack, iteration, retyping, copying, the store file
// and the out-of-memory message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/cmdloop.h"
#include "engine/core/base/dm_store.h"
#include "engine/output/output.h"

namespace talvo {
namespace {

// Exercises a store whose nodes each sit in two linked lists, one for the hash bucket of the name
// and one for the type, with the payload directly behind the node header. The tests act through
// payload pointers and then read the chains themselves, so that order and back links are checked
// along with lookups. The store is global: it has to be set up before each test and shut down
// after it, and the file tests repeat that pair to empty it before reading. New nodes go to the
// head of both lists, which explains the newest-first orders expected throughout.
class DmStore : public ::testing::Test {
protected:
    void SetUp() override { dminit(); }
    void TearDown() override { dmshutdown(); }
};

// Names of a type chain, head first.
std::vector<std::string> type_chain(int type) {
    std::vector<std::string> names;
    for (const dmnodedf* n = dmchains.dm_dtyp[type]; n; n = n->tnext) names.emplace_back(n->name);
    return names;
}

// Position of a payload in its bucket chain, -1 when missing.
int bucket_pos(void* payload) {
    int pos = 0;
    // Starts from the bucket number stored in the node, so a node whose number does not match the
    // chain it hangs in is reported as missing.
    for (const dmnodedf* n = dmchains.dm_hname[dmnode(payload)->bucket]; n; n = n->hnext, ++pos)
        if (n == dmnode(payload)) return pos;
    return -1;
}

int count_nodes() {
    int n = 0;
    // Room for the 32 characters a name may have, plus the terminator.
    char name[33];
    // A null pointer starts the walk and type -1 takes in every type.
    for (void* p = dmnext(nullptr, name, -1, nullptr); p; p = dmnext(p, name, -1, nullptr)) ++n;
    return n;
}

// Two different names that fall into the same bucket.
std::pair<std::string, std::string> colliding_names() {
    std::unordered_map<int, std::string> seen;
    for (int i = 0;; ++i) {
        std::string name = "c" + std::to_string(i);
        // emplace refuses a key that is present, so fresh turns false at the first repeated hash,
        // and the entry found holds the earlier name. The loop ends because there are finitely
        // many buckets.
        auto [it, fresh] = seen.emplace(dmhash(name.c_str()), name);
        if (!fresh) return {it->second, name};
    }
}

// --- names ------------------------------------------------------------------

TEST_F(DmStore, NameOf32CharactersIsKeptAnd33Refused) {
    const std::string n32(32, 'a');
    const std::string n33(33, 'b');
    const char data[4] = {1, 2, 3, 4};
    struct maker {
        const char* op;
        std::function<void*(const char*)> make;
    };
    // Three ways to make a node, held to the same name limit.
    const maker makers[] = {
        {"dmadd", [](const char* n) { return dmadd(n, kDmGlobalMacro, 4, 4); }},
        {"dmsave", [&](const char* n) { return dmsave(n, kDmGlobalMacro, 4, data, 4); }},
        {"dmreadd", [](const char* n) { return dmreadd(n, kDmGlobalMacro, 4, -1, 4); }},
    };
    for (const maker& m : makers) {
        SCOPED_TRACE(m.op);
        void* p = m.make(n32.c_str());
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(dm_name(p), n32);
        EXPECT_EQ(dmfind(n32.c_str(), kDmGlobalMacro, nullptr), p);

        EXPECT_EQ(m.make(n33.c_str()), nullptr);
        // A refused name must leave no node behind, neither findable nor counted; the one node
        // left is that of the 32-character name.
        EXPECT_EQ(dmfindany(n33.c_str()), nullptr);
        EXPECT_EQ(count_nodes(), 1);
        // Empties the store again, so that the next way of making a node starts without an old one
        // of the same name.
        dmrm(p);
    }
}

TEST_F(DmStore, RenameRefuses33CharactersAndKeepsTheNode) {
    void* p = dmadd("old", kDmScalar, 8, 8);
    ASSERT_NE(p, nullptr);
    // The length is checked before the node is touched: after a refusal the old name still finds
    // it.
    EXPECT_EQ(dmrename(p, std::string(33, 'r').c_str()), nullptr);
    EXPECT_STREQ(dm_name(p), "old");
    EXPECT_EQ(dmfind0("old", kDmScalar), p);

    const std::string n32(32, 'r');
    EXPECT_EQ(dmrename(p, n32.c_str()), p);
    EXPECT_EQ(dmfind0("old", kDmScalar), nullptr);
    EXPECT_EQ(dmfind0(n32.c_str(), kDmScalar), p);
    // The bucket has to follow the new name, or a later find would search the wrong chain.
    EXPECT_EQ(dmnode(p)->bucket, dmhash(n32.c_str()));
    // A rename changes the name and bucket but leaves a single entry in the type chain.
    EXPECT_EQ(type_chain(kDmScalar), std::vector<std::string>{n32});
}

TEST_F(DmStore, NamesAreCaseSensitive) {
    void* a = dmsave("abc", kDmGlobalMacro, 2, "1", 2);
    void* b = dmsave("ABC", kDmGlobalMacro, 2, "2", 2);
    void* c = dmsave("Abc", kDmGlobalMacro, 2, "3", 2);
    EXPECT_EQ(dmfind("abc", kDmGlobalMacro, nullptr), a);
    EXPECT_EQ(dmfind("ABC", kDmGlobalMacro, nullptr), b);
    EXPECT_EQ(dmfind("Abc", kDmGlobalMacro, nullptr), c);
    EXPECT_EQ(dmfind("aBc", kDmGlobalMacro, nullptr), nullptr);
    // Removing one spelling must leave its neighbours alone, contents included.
    dmrm(b);
    EXPECT_EQ(dmfind("ABC", kDmGlobalMacro, nullptr), nullptr);
    EXPECT_STREQ(static_cast<char*>(dmfind("abc", kDmGlobalMacro, nullptr)), "1");
    EXPECT_STREQ(static_cast<char*>(dmfind("Abc", kDmGlobalMacro, nullptr)), "3");
}

TEST_F(DmStore, OneNameUnderSeveralTypes) {
    const int types[] = {kDmGlobalMacro, kDmScalar, kDmMatrix, kDmMatrixRowNames, kDmMatrixColNames};
    std::vector<void*> ps;
    // The length is derived from the type, so a find that returned the right name under the wrong
    // type would also show a wrong length.
    for (int t : types) ps.push_back(dmadd("m", t, t * 10, 16));
    for (std::size_t i = 0; i < ps.size(); ++i) {
        int len = 0;
        EXPECT_EQ(dmfind("m", types[i], &len), ps[i]);
        EXPECT_EQ(len, types[i] * 10);
    }
    // The newest is first in the bucket; dmnamenext walks the rest.
    EXPECT_EQ(dmfindany("m"), ps.back());
    int seen = 1;
    // With type -1 dmnamenext accepts a node of any type that has the same name, so the walk meets
    // the other four.
    for (void* p = dmnamenext(ps.back(), -1); p; p = dmnamenext(p, -1)) ++seen;
    EXPECT_EQ(seen, 5);
    // With a type given, the nodes of other types in between are skipped.
    EXPECT_EQ(dmnamenext(ps.back(), kDmScalar), ps[1]);
    // The first one added lies deepest in the bucket, so nothing with that name follows it.
    EXPECT_EQ(dmnamenext(ps[0], -1), nullptr);
    EXPECT_EQ(dmnamenext(nullptr, -1), nullptr);

    dmrm(ps[1]);
    EXPECT_EQ(dmfind0("m", kDmScalar), nullptr);
    EXPECT_EQ(dmfind0("m", kDmGlobalMacro), ps[0]);
    EXPECT_EQ(dmfind0("m", kDmMatrix), ps[2]);
    EXPECT_EQ(dmfind0("m", kDmMatrixColNames), ps[4]);
}

// --- finds --------------------------------------------------------------------

TEST_F(DmStore, FoundNodeMovesToFrontEveryEleventhFind) {
    // Both names must share a bucket, otherwise each would be alone in its chain and a move to the
    // front could not be seen.
    const auto [na, nb] = colliding_names();
    void* a = dmadd(na.c_str(), kDmGlobalMacro, 5, 8);
    void* b = dmadd(nb.c_str(), kDmGlobalMacro, 6, 8);
    ASSERT_EQ(bucket_pos(b), 0);
    ASSERT_EQ(bucket_pos(a), 1);

    // Finds that do not count.
    dmfind0(na.c_str(), kDmGlobalMacro);
    dmfindany(na.c_str());
    dmnamenext(b, -1);
    // dmfind0, dmfindany and dmnamenext leave the counter alone, so they never reorder a chain.
    EXPECT_EQ(dmnode(a)->hits, 0);

    for (int i = 1; i <= 10; ++i) {
        int len = 0;
        EXPECT_EQ(dmfind(na.c_str(), kDmGlobalMacro, &len), a);
        EXPECT_EQ(len, 5);
    }
    // Ten counted finds raise the counter to 10 without moving the node; the next one moves it and
    // sets the counter back to 0.
    EXPECT_EQ(dmnode(a)->hits, 10);
    EXPECT_EQ(bucket_pos(a), 1);

    dmfind(na.c_str(), kDmGlobalMacro, nullptr);
    EXPECT_EQ(dmnode(a)->hits, 0);
    EXPECT_EQ(bucket_pos(a), 0);
    EXPECT_EQ(bucket_pos(b), 1);
    // The move must also mend the back links, which a walk along the forward links would not
    // reveal.
    EXPECT_EQ(dmnode(b)->hprev, dmnode(a));

    // At the front already: it stays there and the count restarts.
    for (int i = 0; i < 11; ++i) dmfind(na.c_str(), kDmGlobalMacro, nullptr);
    EXPECT_EQ(dmnode(a)->hits, 0);
    EXPECT_EQ(bucket_pos(a), 0);

    // The other one drifts back in front after its eleventh find.
    for (int i = 0; i < 11; ++i) dmfind(nb.c_str(), kDmGlobalMacro, nullptr);
    EXPECT_EQ(bucket_pos(b), 0);
    EXPECT_EQ(bucket_pos(a), 1);
}

TEST_F(DmStore, UseCopiesCountOrLengthBytes) {
    dmsave("u", kDmGlobalMacro, 3, "abcdef", 7);
    // The filler shows how far a copy reached and that no terminator is added.
    char buf[8] = "xxxxxxx";
    int len = 0;
    // The count limits the bytes copied to two, while the length handed back is still the stored
    // 3.
    EXPECT_NE(dmuse("u", kDmGlobalMacro, &len, buf, 2), nullptr);
    EXPECT_EQ(len, 3);
    EXPECT_STREQ(buf, "abxxxxx");
    // A count of -1 copies as many bytes as the stored length, 3, and not the 7 bytes saved.
    EXPECT_NE(dmuse("u", kDmGlobalMacro, nullptr, buf, -1), nullptr);
    EXPECT_STREQ(buf, "abcxxxx");
    EXPECT_EQ(dmuse("v", kDmGlobalMacro, &len, buf, -1), nullptr);
}

// --- re-creation --------------------------------------------------------------

struct readd_case {
    // Room in the node that exists before the call.
    std::uint64_t capacity;
    // Bytes asked for when the node is made again.
    std::uint64_t size;
    // Whether the old node is expected to be reused.
    bool kept;
};

class DmStoreReadd : public DmStore, public ::testing::WithParamInterface<readd_case> {};

TEST_P(DmStoreReadd, KeepsNodeOnlyWithinSlack) {
    const readd_case c = GetParam();
    dmadd("x", kDmGlobalMacro, 1, c.capacity);
    // A second, newer node puts x in second place. If x is replaced it comes back at the head, so
    // the chain order tells reuse from replacement.
    dmadd("y", kDmGlobalMacro, 1, 8);
    ASSERT_EQ(type_chain(kDmGlobalMacro), (std::vector<std::string>{"y", "x"}));

    void* p = dmreadd("x", kDmGlobalMacro, 7, 3, c.size);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(dm_length(p), 7);
    EXPECT_EQ(dm_subtype(p), 3);
    EXPECT_EQ(dm_used(p), c.size);
    EXPECT_EQ(dmfind0("x", kDmGlobalMacro), p);
    if (c.kept) {
        // A reused node keeps its old room, while its used size becomes the new request.
        EXPECT_EQ(dm_capacity(p), c.capacity);
        EXPECT_EQ(type_chain(kDmGlobalMacro), (std::vector<std::string>{"y", "x"}));
    } else {
        // A replacement gets exactly the room asked for, with nothing spare.
        EXPECT_EQ(dm_capacity(p), c.size);
        EXPECT_EQ(type_chain(kDmGlobalMacro), (std::vector<std::string>{"x", "y"}));
    }
}

// The spare room allowed is half the request, held between 128 and 1024. For 300 and 290 the spare
// 10 is within 145; for 1600 and 1000 the spare 600 exceeds 500; for 3072 and 2048 the spare 1024
// just fits. Too little room always means a new node, and a node of 100 is replaced even for an
// equal request.
INSTANTIATE_TEST_SUITE_P(
    DmStoreSlack, DmStoreReadd,
    ::testing::Values(readd_case{300, 290, true},    // slack 145
                      readd_case{300, 100, false},   // 200 over a slack of 128
                      readd_case{300, 301, false},   // too small
                      readd_case{100, 100, false},   // below the slack
                      readd_case{100, 50, false},
                      readd_case{128, 128, true},
                      readd_case{1400, 1000, true},  // slack 500
                      readd_case{1600, 1000, false},
                      readd_case{3072, 2048, true},  // slack held at 1024
                      readd_case{5100, 4000, false}));  // not 2000

TEST_F(DmStore, ReaddOfAbsentNodeMakesOneWithSubtype) {
    void* p = dmreadd("new", kDmScalar, 9, 4, 8);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(dm_subtype(p), 4);
    EXPECT_EQ(dm_length(p), 9);
    EXPECT_EQ(dm_capacity(p), 8u);
}

// --- iteration ----------------------------------------------------------------

TEST_F(DmStore, NextOverEmptyStoreGivesNull) {
    char name[33];
    // An odd starting value, to show that the output is left alone when there is no node to
    // report.
    int out = 99;
    EXPECT_EQ(dmnext(nullptr, name, -1, &out), nullptr);
    EXPECT_EQ(dmnext(nullptr, name, kDmGlobalMacro, &out), nullptr);
    EXPECT_EQ(out, 99);
}

TEST_F(DmStore, NextListsTypesInCodeOrderNewestFirst) {
    dmadd("first", 0, 100, 1);
    dmadd("g1", kDmGlobalMacro, 1, 1);
    dmadd("p1", kDmProgram, 11, 1);
    dmadd("g2", kDmGlobalMacro, 2, 1);
    dmadd("p2", kDmProgram, 12, 1);
    dmadd("g3", kDmGlobalMacro, 3, 1);
    // Types 0 and kDmNTypes - 1 are the two ends of the type table, so a scan that starts late or
    // stops early loses a name.
    dmadd("last", kDmNTypes - 1, 200, 1);

    std::vector<std::pair<std::string, int>> all;
    char name[33];
    int out = 0;
    // In a walk over all types the last argument receives the node's type.
    for (void* p = dmnext(nullptr, name, -1, &out); p; p = dmnext(p, name, -1, &out))
        all.emplace_back(name, out);
    const std::vector<std::pair<std::string, int>> want_all = {
        {"first", 0}, {"g3", 2}, {"g2", 2}, {"g1", 2}, {"p2", 7}, {"p1", 7}, {"last", 4494}};
    EXPECT_EQ(all, want_all);

    std::vector<std::pair<std::string, int>> macros;
    // In a walk over one type it receives the length instead: g3 gives 3 here but gave 2, its
    // type, above.
    for (void* p = dmnext(nullptr, name, kDmGlobalMacro, &out); p;
         p = dmnext(p, name, kDmGlobalMacro, &out))
        macros.emplace_back(name, out);
    const std::vector<std::pair<std::string, int>> want_macros = {{"g3", 3}, {"g2", 2}, {"g1", 1}};
    EXPECT_EQ(macros, want_macros);

    // Removing while iterating: take the next node first.
    for (void* p = dmnext(nullptr, name, -1, nullptr); p;) {
        void* next = dmnext(p, name, -1, nullptr);
        dmrm(p);
        p = next;
    }
    EXPECT_EQ(count_nodes(), 0);
}

// --- retyping -----------------------------------------------------------------

TEST_F(DmStore, RetypeAllMovesChainInOrderInFrontOfTarget) {
    // Two types are enough: the source chain is joined in front of the target chain, and both keep
    // their inner order.
    const int src = kDmHeldChars, dst = kDmChar;
    dmadd("b1", dst, 0, 4);
    dmadd("b2", dst, 0, 4);

    dmretypeall(src, dst);  // empty source: nothing happens
    EXPECT_EQ(type_chain(dst), (std::vector<std::string>{"b2", "b1"}));

    dmadd("a1", src, 0, 4);
    dmadd("a2", src, 0, 4);
    dmadd("a3", src, 0, 4);
    dmretypeall(src, dst);
    EXPECT_EQ(dmchains.dm_dtyp[src], nullptr);
    EXPECT_EQ(type_chain(dst), (std::vector<std::string>{"a3", "a2", "a1", "b2", "b1"}));
    // Back links of the joined chain.
    std::vector<std::string> back;
    // Runs to the tail and returns by the back links. The link from b2 to a1, where the two chains
    // meet, is the one most easily missed.
    const dmnodedf* n = dmchains.dm_dtyp[dst];
    while (n->tnext) n = n->tnext;
    for (; n; n = n->tprev) back.emplace_back(n->name);
    EXPECT_EQ(back, (std::vector<std::string>{"b1", "b2", "a1", "a2", "a3"}));
    EXPECT_EQ(dmfind0("a1", src), nullptr);
    void* a1 = dmfind0("a1", dst);
    ASSERT_NE(a1, nullptr);
    EXPECT_EQ(dm_type(a1), dst);

    // Takes a node out of the middle of a chain, so a2 and b2 have to be linked to each other.
    dmretype(a1, src);
    EXPECT_EQ(type_chain(src), std::vector<std::string>{"a1"});
    EXPECT_EQ(type_chain(dst), (std::vector<std::string>{"a3", "a2", "b2", "b1"}));
    EXPECT_EQ(dmfind0("a1", src), a1);
}

// --- copying ------------------------------------------------------------------

TEST_F(DmStore, CopyTakesLengthSubtypeAndUsedBytes) {
    const char data[] = "0123456789";
    void* s = dmsave2("src", kDmScalar, 8, 4, data, sizeof data);
    // Lowers the used size below the 11 bytes of room, so that the copy can show it goes by use
    // and not by room.
    dm_set_used(s, 6);
    // The target exists already, with more bytes than the copy needs, so leftovers of the old
    // content would show in the checks below.
    dmsave("dst", kDmMatrix, 1, "zzzzzzzzzzzzzz", 15);

    void* t = dmcp("dst", kDmMatrix, "src", kDmScalar, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(dm_length(t), 8);
    EXPECT_EQ(dm_subtype(t), 4);
    EXPECT_EQ(dm_used(t), 6u);
    EXPECT_EQ(std::memcmp(t, "012345", 6), 0);
    EXPECT_EQ(dmfind0("dst", kDmMatrix), t);
    // The old target is gone; no second node of that name and type remains in the bucket.
    EXPECT_EQ(dmnamenext(t, kDmMatrix), nullptr);
    EXPECT_EQ(dmfind0("src", kDmScalar), s);

    // Onto itself: unchanged.
    EXPECT_EQ(dmcp("src", kDmScalar, "src", kDmScalar, 0), s);
    // Had the target been dropped before the source was read, copying a node onto itself would
    // have destroyed it.
    EXPECT_EQ(std::memcmp(s, data, sizeof data), 0);
}

TEST_F(DmStore, CopyFromAbsentSourceDropsTargetOnlyWithFlag) {
    for (int drop : {0, 1}) {
        SCOPED_TRACE(drop);
        void* t = dmsave("dst", kDmGlobalMacro, 2, "x", 2);
        EXPECT_EQ(dmcp("dst", kDmGlobalMacro, "nosuch", kDmGlobalMacro, drop), nullptr);
        // Without the flag the old target survives the failed copy, with it the target is removed.
        EXPECT_EQ(dmfind0("dst", kDmGlobalMacro), drop ? nullptr : t);
        // Clears the type so that the second round starts like the first.
        dmzap(kDmGlobalMacro);
    }
}

// --- removal ------------------------------------------------------------------

TEST_F(DmStore, RemovingTheRunningProgramClearsItsPointer) {
    void* p = dmadd("prog", kDmProgram, 0, 16);
    void* q = dmadd("other", kDmProgram, 0, 16);
    pgmrun.sys_pgmloc = p;
    dmrm(q);
    // Removing another program leaves the pointer to the running one alone.
    EXPECT_EQ(pgmrun.sys_pgmloc, p);
    dmrm(p);
    // Otherwise the pointer would lead to freed memory.
    EXPECT_EQ(pgmrun.sys_pgmloc, nullptr);
    // Removing null does nothing.
    dmrm(nullptr);
}

TEST_F(DmStore, MemorySumsCapacityAndUsed) {
    void* a = dmadd("a", kDmGlobalMacro, 0, 100);
    dmadd("b", kDmScalar, 0, 28);
    dm_set_used(a, 40);
    std::uint64_t cap = 0, used = 0;
    dmmemory(&cap, &used);
    // Capacities add up to 100 + 28. In use are 40 + 28, because dmadd counts the whole room as
    // used until told otherwise.
    EXPECT_EQ(cap, 128u);
    EXPECT_EQ(used, 68u);
    // The payload, not just the node header, starts on a 16-byte boundary.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 16, 0u);
}

// --- the store file -------------------------------------------------------------

class DmStoreFile : public DmStore {
protected:
    void SetUp() override {
        DmStore::SetUp();
        // A writable array, because mkstemp puts the chosen name in place of the X's.
        char path[] = "/tmp/dmstoreXXXXXX";
        fd_ = mkstemp(path);
        ASSERT_GE(fd_, 0);
        // The name is removed at once; the file lives on until the descriptor is closed, so
        // nothing is left behind even when a test fails.
        unlink(path);
    }
    void TearDown() override {
        // The descriptor is still -1 if no file could be made.
        if (fd_ >= 0) close(fd_);
        DmStore::TearDown();
    }

    // What a node must bring back from the file. The subtype is left out because reading does not
    // restore it.
    struct saved {
        std::string name;
        int type;
        int length;
        std::string bytes;
    };

    // Fills the store; large payloads cross the 12000-byte read pieces.
    void fill() {
        add("g1", kDmGlobalMacro, "one");
        add("g2", kDmGlobalMacro, "two");
        add("g3", kDmGlobalMacro, "three");
        add("p1", kDmProgram, std::string(30000, 'p'));
        add("p2", kDmProgram, std::string(12000, 'q'));
        add("empty", kDmScalar, "");
        add("_x", dm_local_macro_type(0), "local");
        // A subtype other than -1, so that the check after reading can show it was reset.
        dm_set_subtype(dmfind0("p1", kDmProgram), 7);
    }

    void add(const char* name, int type, const std::string& bytes) {
        std::string b = bytes;
        // Every 97th byte holds a running number, so lost, repeated or swapped pieces do not
        // compare equal. The first is a zero byte, which rules out treating a payload as a C
        // string.
        for (std::size_t i = 0; i < b.size(); i += 97) b[i] = static_cast<char>(i / 97);
        // Length, room and used size all differ (n + 1, n + 5 and n bytes), so mixing them up in
        // the file shows.
        void* p = dmadd(name, type, static_cast<int>(b.size()) + 1, b.size() + 5);
        ASSERT_NE(p, nullptr);
        std::memcpy(p, b.data(), b.size());
        dm_set_used(p, b.size());
    }

    // The store, type by type, each chain from its head.
    static std::vector<saved> snapshot() {
        std::vector<saved> all;
        // Walks the chains directly, not through dmnext, and takes each payload from right behind
        // its header, for as many bytes as are in use.
        for (int t = 0; t < kDmNTypes; ++t)
            for (const dmnodedf* n = dmchains.dm_dtyp[t]; n; n = n->tnext)
                all.push_back({n->name, n->type, n->length,
                               std::string(reinterpret_cast<const char*>(n + 1), n->used)});
        return all;
    }

    // Leaves the store empty and the file at its start, ready for dmread. Without the rewind the
    // read would begin behind the last record.
    void write_and_clear() {
        ASSERT_EQ(dmwrite(fd_), 0);
        dmshutdown();
        dminit();
        ASSERT_EQ(lseek(fd_, 0, SEEK_SET), 0);
    }

    int fd_ = -1;
};

TEST_F(DmStoreFile, RoundTripReversesEachTypeChain) {
    fill();
    std::vector<saved> before = snapshot();
    write_and_clear();
    const off_t end = lseek(fd_, 0, SEEK_END);
    // The end record is a bare header of 104 bytes. Each node adds a header and its used bytes,
    // not its full room.
    std::size_t want = 104;
    for (const saved& s : before) want += 104 + s.bytes.size();
    EXPECT_EQ(static_cast<std::size_t>(end), want);
    lseek(fd_, 0, SEEK_SET);

    // Records are written from the head of each chain, and each one read goes to the head again,
    // so a round trip turns every type chain around.
    EXPECT_EQ(dmread(fd_), 0);
    std::vector<saved> after = snapshot();
    ASSERT_EQ(after.size(), before.size());
    // Reverse each type's run of the snapshot to get the expected order.
    for (std::size_t i = 0; i < before.size();) {
        // Finds the end j of the run that has the type of entry i, reverses that run alone, then
        // goes on from j.
        std::size_t j = i;
        while (j < before.size() && before[j].type == before[i].type) ++j;
        std::reverse(before.begin() + static_cast<std::ptrdiff_t>(i),
                     before.begin() + static_cast<std::ptrdiff_t>(j));
        i = j;
    }
    for (std::size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(before[i].name);
        EXPECT_EQ(after[i].name, before[i].name);
        EXPECT_EQ(after[i].type, before[i].type);
        EXPECT_EQ(after[i].length, before[i].length);
        EXPECT_EQ(after[i].bytes, before[i].bytes);
        void* p = dmfind0(before[i].name.c_str(), before[i].type);
        ASSERT_NE(p, nullptr);
        // Holds for p1 too, which had 7 when it was written.
        EXPECT_EQ(dm_subtype(p), -1);
        EXPECT_EQ(dmnode(p)->hits, 0);
        // The spare five bytes are not saved, so a node comes back with just the room it uses.
        EXPECT_EQ(dm_capacity(p), dm_used(p));
    }
}

TEST_F(DmStoreFile, FileCutShortGivesOne) {
    fill();
    write_and_clear();
    const off_t full = lseek(fd_, 0, SEEK_END);
    // The type-7 records follow the three macros; p2 (newest) comes first.
    const off_t macros = 3 * 104 + 3 + 3 + 5;
    // The cuts hit each kind of boundary. The macros end at 3 * 104 + 11 = 323; then come p2 with
    // its header and 12000 bytes, the header of p1 and 15000 of its 30000 bytes, which is one full
    // piece of 12000 and 3000 of the next.
    const struct {
        const char* where;
        off_t size;
    } cuts[] = {
        {"empty file", 0},
        {"inside a header", 50},
        {"inside the second piece of a payload", macros + 104 + 12000 + 104 + 15000},
        {"before the end record", full - 104},
        {"inside the end record", full - 1},
    };
    // Each round destroys part of the file, so the store is filled and written again at the end.
    // The refilled file has the same size, which keeps the offsets worked out above valid.
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.where);
        dmshutdown();
        dminit();
        ASSERT_EQ(ftruncate(fd_, c.size), 0);
        // Changing the file size does not move the file position, so it has to be set back by
        // hand.
        lseek(fd_, 0, SEEK_SET);
        EXPECT_EQ(dmread(fd_), 1);
        // Restore the whole file for the next cut.
        dmshutdown();
        dminit();
        fill();
        // Emptied before writing, so that no bytes of the cut file can remain behind the new ones.
        ASSERT_EQ(ftruncate(fd_, 0), 0);
        lseek(fd_, 0, SEEK_SET);
        ASSERT_EQ(dmwrite(fd_), 0);
    }
}

TEST_F(DmStoreFile, CutPayloadLeavesNoPartialNode) {
    fill();
    write_and_clear();
    const off_t macros = 3 * 104 + 3 + 3 + 5;
    // p2 is complete at this point and p1 ends halfway through its payload.
    ASSERT_EQ(ftruncate(fd_, macros + 104 + 12000 + 104 + 15000), 0);
    EXPECT_EQ(dmread(fd_), 1);
    EXPECT_NE(dmfind0("p2", kDmProgram), nullptr);
    // A node whose payload could not be read in full must not stay in the store, while those read
    // before it do.
    EXPECT_EQ(dmfind0("p1", kDmProgram), nullptr);
    EXPECT_EQ(type_chain(kDmGlobalMacro), (std::vector<std::string>{"g1", "g2", "g3"}));
}

TEST_F(DmStoreFile, CorruptRecordGivesOne) {
    dmsave("a", kDmGlobalMacro, 2, "x", 2);
    write_and_clear();
    // Values just outside the valid range: below zero, one past the last type, and one past the
    // end mark.
    const std::int32_t bad_types[] = {-1, kDmNTypes, kDmEndMark + 1};
    for (std::int32_t t : bad_types) {
        SCOPED_TRACE(t);
        // The type sits at byte 60 of the first record. pwrite leaves the file position alone.
        ASSERT_EQ(pwrite(fd_, &t, 4, 60), 4);
        lseek(fd_, 0, SEEK_SET);
        EXPECT_EQ(dmread(fd_), 1);
        EXPECT_EQ(count_nodes(), 0);
    }
    // Puts a valid type back, so that the name is the sole cause of the next failure.
    const std::int32_t good = kDmGlobalMacro;
    ASSERT_EQ(pwrite(fd_, &good, 4, 60), 4);
    const std::string unterminated(33, 'n');
    // Fills the whole 33-byte name field at byte 64 without a terminator; reading it as a C string
    // would run on past the field.
    ASSERT_EQ(pwrite(fd_, unterminated.data(), 33, 64), 33);
    lseek(fd_, 0, SEEK_SET);
    EXPECT_EQ(dmread(fd_), 1);
    EXPECT_EQ(count_nodes(), 0);
}

// --- out of memory --------------------------------------------------------------

TEST(DmStoreOom, MessageNamesTheKindOfObject) {
    // The wording depends on the type alone. Local macros lose their leading underscore, so _x
    // becomes x, and results are shown as r(), e() or return(). Types without a wording of their
    // own leave the kind empty, hence the two blanks before z.
    const struct {
        const char* name;
        int type;
        const char* text;
    } cases[] = {
        {"_x", dm_local_macro_type(0), "insufficient memory for local macro x\n"},
        {"_x", dm_local_macro_type(63), "insufficient memory for local macro x\n"},
        {"N", kDmRScalar, "insufficient memory for scalar r(N)\n"},
        {"cmd", kDmRMacro, "insufficient memory for local macro r(cmd)\n"},
        {"V", kDmEMatrixColNames, "insufficient memory for matrix e(V)\n"},
        {"b", dm_pend_matrix_colnames_type(63), "insufficient memory for matrix return(b)\n"},
        {"k", dm_pend_scalar_type(3), "insufficient memory for scalar return(k)\n"},
        {"A", kDmMatrixRowNames, "insufficient memory for matrix A\n"},
        {"g", kDmSavedGraph, "insufficient memory for saved graph g\n"},
        {"i", kDmProgramIndex, "insufficient memory for program index i\n"},
        {"h", dm_held_type(kDmHeldEstResult, 300), "insufficient memory for held estimates h\n"},
        {"z", kDmConsoleLine, "insufficient memory for  z\n"},
        {"z", 8, "insufficient memory for  z\n"},
        {"z", dm_rhold_type(kDmRHoldMacroBase, 0), "insufficient memory for  z\n"},
        {"z", kDmFvIndicators, "insufficient memory for  z\n"},
    };
    // dm_oom_text builds the message without allocating a node, so this test needs no store and no
    // real shortage.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(dm_oom_text(c.name, c.type), c.text);
    }
}

TEST_F(DmStore, ImpossibleSizeGivesNullAndKeepsOutputLevel) {
    // A value other than the default 0, so that a failed dmadd that changed the output level and
    // did not restore it would be noticed.
    outlevs.c_outlev = 1;
    // The largest 64-bit number cannot be allocated, and adding a header to it would wrap around
    // to a small size that could succeed.
    EXPECT_EQ(dmadd("big", kDmScalar, 0, std::numeric_limits<std::uint64_t>::max()), nullptr);
    EXPECT_EQ(outlevs.c_outlev, 1);
    EXPECT_EQ(dmfind0("big", kDmScalar), nullptr);
    // The failed node must not have been linked into a chain.
    EXPECT_EQ(count_nodes(), 0);
    // The level is global and is not reset by the fixture, so it is put back for later tests.
    outlevs.c_outlev = 0;
}

}  // namespace
}  // namespace talvo
