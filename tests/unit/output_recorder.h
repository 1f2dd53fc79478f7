// A renderer for tests that records every call a markup stream makes, and a
// fixture holding one stream bound to it.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/output/tml_stream.h"
#include "engine/output/tpl.h"

namespace talvo::outtest {

struct rec_call {
    int code;
    std::string text;                 // the line's text, line drawing made ASCII
    std::vector<unsigned char> bytes; // the whole packaged line
};

struct recorder {
    std::vector<rec_call> calls;
    std::vector<int> keys;  // answers to code 5, in order; then a blank
    std::size_t nextkey = 0;

    static int render(void* user, unsigned char* tpl, int code) {
        auto* r = static_cast<recorder*>(user);
        rec_call c{code, {}, {}};
        if (tpl) {
            c.bytes.assign(tpl, tpl + tpl_total(tpl));
            std::vector<unsigned char> text(tpl_text(tpl), tpl_text(tpl) + tpl_textlen(tpl));
            tpl_make_ascii(tpl_runs(tpl), text.data());
            c.text.assign(text.begin(), text.end());
        }
        r->calls.push_back(std::move(c));
        if (code == tmlrq_more) return r->nextkey < r->keys.size() ? r->keys[r->nextkey++] : ' ';
        return 0;
    }

    // Texts of the complete lines (code 1).
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.code == tmlrq_line) out.push_back(c.text);
        return out;
    }
    // The codes in order, as a string of digits ("1115...").
    std::string codes() const {
        std::string out;
        for (const auto& c : calls) out += std::to_string(c.code);
        return out;
    }
};

class StreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        s = tmlopen();
        ASSERT_NE(s, nullptr);
        tmlset_user(s, recorder::render, &r);
    }
    void TearDown() override {
        tmlset_user(s, nullptr, nullptr);
        tmlclose(s);
    }
    void send(const char* text) { tmlsend(s, text, static_cast<long>(std::strlen(text))); }
    void send(const std::string& text) { tmlsend(s, text.data(), static_cast<long>(text.size())); }

    tmldf* s = nullptr;
    recorder r;
};

}  // namespace talvo::outtest
