// For tests of class objects: a fresh store while the log lives, and the
// keys of the instances whose destructor ran, in order.
#pragma once

#include <vector>

#include "engine/lang/cls_store.h"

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

}  // namespace talvo::clstest
