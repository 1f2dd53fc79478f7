// The records that a repeated-measures fit leaves for its tables and for
// Kova (sizes, user integers and store subtypes), and the tables' refusal,
// without printing, of records that are missing or inconsistent.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/results.h"
#include "engine/core/register.h"
#include "engine/data/dataset.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/stats/anova/anova_fit.h"
#include "engine/stats/anova/anova_rec.h"
#include "engine/stats/anova/anova_rep.h"
#include "tests/unit/est_command_fixture.h"

namespace talvo {
namespace {

// Fits a repeated-measures anova by command and checks what it leaves in the store. SetUp builds a
// balanced set of 18 observations and both tests run the same command, so the expected values
// follow from those data. One test reads the saved records back; the other loads the model,
// damages the records and expects reptab to return a code of its own for each kind of damage.
class AnovaRep : public testsup::EstCommandTest {
protected:
    AnovaRep() : EstCommandTest(16 << 20) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(EstCommandTest::SetUp());
        // 6 subjects x 3 times.
        for (const char* n : {"y", "subj", "time"}) ASSERT_EQ(addvar(n, kTypeDouble), 0);
        ASSERT_NO_FATAL_FAILURE(testsup::set_obs(18));
        for (std::int32_t j = 1; j <= 18; ++j) {
            // Here j % 3 plus j / 3 (integer division) is exactly a subject effect plus a time
            // effect, so without the sine the model would leave no residual.
            store(1, j, std::sin(j) * 3 + j % 3 + j / 3);
            store(2, j, (j - 1) / 3 + 1);
            store(3, j, (j - 1) % 3 + 1);
        }
    }
    // Static, like drop, so that the captureless lambdas in the case table can call it.
    static void* obj(const char* name) { return dmfind0(name, kDmEstResult); }
    static void drop(const char* name) {
        while (void* p = obj(name)) dmrm(p);
    }
};

TEST_F(AnovaRep, SavedRecordsCarryTheirSizesAndSubtypes) {
    ASSERT_EQ(line("anova y subj time, repeated(time)"), 0);
    // length is not always a byte count: repeated and subv have it equal to the bytes used, but
    // gg, hf and box have 1 with 120 bytes.
    const struct {
        const char* name;
        int length, subtype;
        std::uint64_t used;
    } recs[] = {{"repeated", 2, 11, 2}, {"gg", 1, 12, 120}, {"hf", 1, 12, 120}, {"box", 1, 12, 120},
                {"subv", 4, 10, 4},     {"beto", 1, 13, 4}};
    for (const auto& c : recs) {
        void* p = obj(c.name);
        ASSERT_TRUE(p) << c.name;
        EXPECT_EQ(dm_length(p), c.length) << c.name;
        EXPECT_EQ(dm_subtype(p), c.subtype) << c.name;
        EXPECT_EQ(dm_used(p), c.used) << c.name;
    }
    EXPECT_EQ(std::memcmp(obj("subv"), "subj", 4), 0);
    std::int32_t beto = -1;
    std::memcpy(&beto, obj("beto"), 4);
    EXPECT_EQ(beto, 0);  // the term subj leads the list
    std::int16_t rep = 0;
    std::memcpy(&rep, obj("repeated"), 2);
    EXPECT_EQ(rep, 3);  // time is the third variable of the dataset
    EXPECT_EQ(obj("gpvnm"), nullptr);
    EXPECT_NE(dmfind0("Srep", kDmEMatrix), nullptr);
    // Box's lower bound with 3 times: 1 / (3 - 1).
    EXPECT_EQ(estval_get_double("box1"), 0.5);
}

TEST_F(AnovaRep, TablesRefuseInconsistentRecordsSilently) {
    // Changes all three lengths together, since hf or box differing from gg has its own code. The
    // inner lambda outlives this call, so it captures n by value.
    auto counts = [](int n) {
        return [n] {
            for (const char* e : {"gg", "hf", "box"}) dm_set_length(obj(e), n);
        };
    };
    const struct {
        const char* what;
        std::function<void()> spoil;
        int rc;
    } cases[] = {
        {"no repeated variables", [] { drop("repeated"); }, 9120},
        {"five repeated variables",
         [] {
             drop("repeated");
             // Length 2 goes with one int16, so five take 10.
             const std::int16_t v[5] = {3, 3, 3, 3, 3};
             dmsave2("repeated", kDmEstResult, 10, 11, v, sizeof v);
         },
         9121},
        {"hf counted apart", [] { dm_set_length(obj("hf"), 3); }, 9122},
        {"box counted apart", [] { dm_set_length(obj("box"), 3); }, 9123},
        {"sixteen combinations", counts(16), 9124},
        {"no combination", counts(0), 9125},
        {"no subject unit", [] { drop("subv"); }, 9127},
        {"no error-term offset", [] { drop("beto"); }, 9132},
    };
    for (const auto& c : cases) {
        // A new fit per case replaces the records spoiled by the previous one.
        ASSERT_EQ(line("anova y subj time, repeated(time)"), 0) << c.what;
        const auto r = malloc_and_load_anova_struct();
        ASSERT_TRUE(r) << c.what;
        c.spoil();
        // Empties the output captured so far, leaving what reptab prints for the check below.
        printed();
        EXPECT_EQ(reptab(*r, 11, std::vector<reprow>(2)), c.rc) << c.what;
        EXPECT_EQ(printed(), "") << c.what;
    }
}

}  // namespace
}  // namespace talvo
