// For tests of class objects: a fresh store while the log lives, and the
// keys of the instances whose destructor ran, in order; a fixture that also
// records the lines the class system prints.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/lang/class/cls_store.h"
#include "engine/output/output.h"
#include "tests/unit/output_recorder.h"

namespace talvo::clstest {

class destructor_log {
public:
    destructor_log() {
        cls_init();
        current() = this;
        cls_set_destructor(record);
    }
    ~destructor_log() {
        cls_set_destructor(nullptr);
        current() = nullptr;
        cls_init();
    }
    destructor_log(const destructor_log&) = delete;
    destructor_log& operator=(const destructor_log&) = delete;

    std::vector<clskey> keys;

private:
    static destructor_log*& current() {
        static destructor_log* log = nullptr;
        return log;
    }
    static void record(clskey k) {
        if (current()) current()->keys.push_back(k);
    }
};

// A class type with a prototype, as a class definition leaves it.
inline clskey make_classtype(const char* name) {
    const clskey ct = cls_store(cls_classtype, name);
    const clskey proto = cls_store(cls_class, nullptr);
    cls_node(proto)->proto = true;
    cls_node(proto)->ctype = ct;
    cls_node(ct)->prototype = proto;
    cls_incref(proto);
    return ct;
}

// A fresh store and its destructor log, with the output of the class
// system recorded at every level; the break flag is cleared afterwards.
class StoreOutputTest : public outtest::StreamTest {
protected:
    void SetUp() override {
        StreamTest::SetUp();
        tmltmclset(s);
        saved_ = tmlstreams.tml_cur;
        tmlstreams.tml_cur = s;
        outlevs.s_outlev = 0;
    }
    void TearDown() override {
        breakflags.stopflag = 0;
        tmlstreams.tml_cur = saved_;
        StreamTest::TearDown();
    }
    // The lines printed since the last call.
    std::vector<std::string> lines() {
        tmlflush(s);
        auto out = r.lines();
        r.calls.clear();
        return out;
    }
    static std::string hex(clskey k) {
        char b[24];
        std::snprintf(b, sizeof b, "%llx", static_cast<unsigned long long>(k));
        return b;
    }
    tmldf* saved_ = nullptr;
    destructor_log log;
    std::vector<clskey>& destroyed = log.keys;
};

}  // namespace talvo::clstest
