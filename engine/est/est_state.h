// The state of the current estimation results: the code of the last
// estimation command and its class, the posted objects (kind-5 "_b", "VCE",
// "mns", "_bv", the record "regress"; kind-49 stripes "colnames", "_bn"), the
// record of the estimation header (esthdrdf),
// equation look-ups, and the held-estimates services of the level code.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/base/results.h"

namespace talvo {

// The estimation header, saved as the kind-5 object "gamma".
struct esthdrdf {
    std::int32_t N;
    std::int32_t k;            // coefficients
    unsigned char haseq;       // the coefficient names carry equations
    unsigned char hasb;        // a coefficient vector is posted
    unsigned char hasV;        // a variance is posted
    char depvar[33];
    char depop[24];            // its time-series operator text
};
static_assert(sizeof(esthdrdf) == 68, "the estimation header is 68 bytes");


struct usbmodel;
// The entries of the analysis-of-variance subsystem into the estimation
// layer, which that subsystem installs.
struct anovahooksdf {
    // The saved model of the analysis-of-variance results (class 2 anova, 9
    // manova); false when none is kept.
    bool (*usb_load_model)(int cls, usbmodel* m) = [](int, usbmodel*) { return false; };
    // The row labels of a coefficient of anova results: the term's name on a
    // line of its own above its first level, then the level line; false
    // when it has none.
    bool (*anova_coef_label_hook)(int col, std::string* above, std::string* name) = nullptr;
    // The term tests after analysis of variance: the command's result, or -1
    // when no term was typed.
    int (*anova_test_hook)(const char* text) = nullptr;
};
extern anovahooksdf anovahooks;

// Codes of lastest used here.
inline constexpr std::int32_t kEstRegress = 1;
inline constexpr std::int32_t kEstAnova = 2;
inline constexpr std::int32_t kEstPosted = 18;    // posted without equation names
inline constexpr std::int32_t kEstPostedEq = 19;  // posted with equation names
inline constexpr std::int32_t kEstRegressRobust = 20;
inline constexpr std::int32_t kEstManova = 25;

// Subtypes of the posted records (kind 5): they say how a record is laid
// out when it is copied out and rebuilt.
inline constexpr int kUsbMatrix = 1;
inline constexpr int kUsbPa = 2;      // "regress"
inline constexpr int kUsbQdv = 3;     // "probit", the maximisation context
inline constexpr int kUsbMu = 4;      // "mlogit"
inline constexpr int kUsbUml = 5;     // "gamma", the estimation header
inline constexpr int kUsbTob = 6;     // "tobit"
inline constexpr int kUsbOrd = 7;     // "oprobit"
inline constexpr int kUsbRules = 17;  // "rules"

// The class 0-9 of lastest.
int leclass();
int leclass_of(std::int32_t code);

// The regression summary record "regress" (kind 5, 200 bytes).
struct regsumdf {
    double sumy;
    double sumy2;
    double rss;
    double tss;
    double mss;
    double mse;   // scales "VCE" for classes 1 and 2
    double r2;
    double r2_a;
    double F;
    double spare[4];
    double N;
    std::int32_t df_r;
    std::int32_t df_t;
    std::int32_t rank;
    std::int32_t df_m;
    std::int32_t minus1;
    char depvar[33];
    char depop[20];
    unsigned char hascons_model;
    unsigned char hascons;
    unsigned char nonfweight;
    unsigned char centred;
    char pad[11];
};
static_assert(sizeof(regsumdf) == 200, "the regress record is 200 bytes");

// The posted record, or null.
regsumdf* est_regress();

// Equation number (0-based) of text: "#n", an equation name, an outcome
// value of "_bv" (the last one gives 32767); -1 when nothing matches.
int getereqno(const char* text);
// The name of equation eq, or "#n" when the results have no equation names.
std::string veqno(int eq);
// Number of equations of the current results.
int est_neq();

// Held estimates (slot kinds 50-3360): all dropped; one slot moved back
// into the current results; those held under temporary names made since a
// counter value dropped.
void zapesti();
int estirestore(int slot);
void cleanesti(std::int32_t tmpvctr);
// Abandons the current results: clears e() and the kind-5 objects and, with
// dropmarker, drops the "(e)" variable. 1 after a break, else 950.
int ab_est(int dropmarker);

}  // namespace talvo
