// Type codes of the named-object store: every code, the ranges derived from
// levels and slots, the table sizes, and the object kind named by the
// out-of-memory message. These codes are shared by every subsystem that keeps
// named objects, and they are written into the store's temporary file.
#pragma once

namespace talvo {

// --- fixed codes -----------------------------------------------------------
inline constexpr int kDmValLabel = 1;           // value labels (vallabdf)
inline constexpr int kDmGlobalMacro = 2;        // global macros
inline constexpr int kDmVarlist = 3;            // saved parsed variable lists
inline constexpr int kDmLastCommand = 4;        // the last command
inline constexpr int kDmEstResult = 5;          // posted estimation records; subtype tells the kind
inline constexpr int kDmVarLabel = 6;           // variable labels
inline constexpr int kDmProgram = 7;            // programs
inline constexpr int kDmMatrix = 9;             // command-language matrices: values
inline constexpr int kDmMatrixRowNames = 10;    //   row names
inline constexpr int kDmMatrixColNames = 11;    //   column names
inline constexpr int kDmAdoState = 12;          // interpreter state saved while an ado-file loads
inline constexpr int kDmConstraint = 13;        // constraints
inline constexpr int kDmSavedGraph = 14;        // unused; the out-of-memory message still names it
inline constexpr int kDmScalar = 15;            // scalars
inline constexpr int kDmEstPreserve = 16;       // estimation headers saved by preserve
inline constexpr int kDmChar = 17;              // characteristics (chardf)
inline constexpr int kDmPostfile = 18;          // postfile bookkeeping
inline constexpr int kDmTempMatrix = 19;        // internal temporary matrices
inline constexpr int kDmRScalar = 20;           // r() scalars
inline constexpr int kDmRMacro = 21;            // r() macros
inline constexpr int kDmRMatrix = 22;           // r() matrices
inline constexpr int kDmRMatrixRowNames = 23;   //   their row names
inline constexpr int kDmRMatrixColNames = 24;   //   their column names
inline constexpr int kDmEScalar = 25;           // e() scalars
inline constexpr int kDmEMacro = 26;            // e() macros
inline constexpr int kDmEMatrix = 27;           // e() matrices
inline constexpr int kDmEMatrixRowNames = 28;   //   their row names
inline constexpr int kDmEMatrixColNames = 29;   //   their column names
inline constexpr int kDmSMacro = 30;            // s() macros
inline constexpr int kDmPlugin = 31;            // plug-ins
inline constexpr int kDmConsoleLine = 32;       // console line kept while the profile do-files run
inline constexpr int kDmByobsLink = 33;         // links of the by-observation score/update subcommands
inline constexpr int kDmBySortVarlist = 34;     // sort-order variable lists preserved by by
inline constexpr int kDmClusterWork = 35;       // work area of hierarchical cluster linkage
inline constexpr int kDmFileHandle = 36;        // file handles of the file command
inline constexpr int kDmProgramIndex = 37;      // unused; the out-of-memory message still names it
inline constexpr int kDmReturnHoldName = 38;    // names under which _return holds r() results
inline constexpr int kDmClassReturn = 39;       // class return values
inline constexpr int kDmClassObject = 40;       // objects of the class system
inline constexpr int kDmHeldNotes = 41;         // notes held apart (using dataset, note renumbering)
inline constexpr int kDmHeldChars = 42;         // characteristics held apart, same layout
inline constexpr int kDmKovaMatrix = 43;        // Kova matrices
inline constexpr int kDmKovaFunction = 44;      // Kova functions
inline constexpr int kDmKovaCode = 45;          // Kova compiled code and literals under construction
inline constexpr int kDmKovaLine = 46;          // Kova's pending input line
inline constexpr int kDmKovaKeys = 47;          // Kova library read and write key lists
inline constexpr int kDmLog = 48;               // open logs
inline constexpr int kDmEstNames = 49;          // name lists of the current estimation results

// --- held estimation results: 11 kinds in blocks of 301 codes -------------
inline constexpr int kDmHeldSlots = 301;        // slots 0 to 300 per kind
inline constexpr int kDmHeldEScalar = 50;
inline constexpr int kDmHeldEMacro = 351;
inline constexpr int kDmHeldEMatrix = 652;
inline constexpr int kDmHeldEMatrixRowNames = 953;
inline constexpr int kDmHeldEMatrixColNames = 1254;
inline constexpr int kDmHeldMatrixColNames = 1555;
inline constexpr int kDmHeldMatrixRowNames = 1856;
inline constexpr int kDmHeldMatrix = 2157;
inline constexpr int kDmHeldScalar = 2458;
inline constexpr int kDmHeldEstNames = 2759;    // the name lists of code 49
inline constexpr int kDmHeldEstResult = 3060;   // posted results of code 5 and their global macros
inline constexpr int kDmHeldFirst = 50;
inline constexpr int kDmHeldLast = 3360;

// --- per program level: level 0 (interactive) to 63 ------------------------
inline constexpr int kDmLevels = 64;
inline constexpr int kDmLocalMacroBase = 3361;  // local macros, base + level
inline constexpr int typelmac_base = kDmLocalMacroBase;
inline constexpr int kDmPendScalarBase = 3425;         // scalars returned with return, pending
inline constexpr int kDmPendMacroBase = 3489;          // macros returned with return, pending
inline constexpr int kDmPendMatrixBase = 3553;         // matrices returned with return, pending
inline constexpr int kDmPendMatrixRowNamesBase = 3617; //   their row names
inline constexpr int kDmPendMatrixColNamesBase = 3681; //   their column names
inline constexpr int kDmPendLast = 3744;

// --- r() results held by _return hold: ten slots ----------------------------
inline constexpr int kDmRHoldSlots = 10;
inline constexpr int kDmRHoldMacroBase = 3745;
inline constexpr int kDmRHoldScalarBase = 3755;
inline constexpr int kDmRHoldMatrixBase = 3765;
inline constexpr int kDmRHoldMatrixRowNamesBase = 3775;
inline constexpr int kDmRHoldMatrixColNamesBase = 3785;
inline constexpr int kDmRHoldLast = 3794;

// --- factor-variable bookkeeping ---------------------------------------------
inline constexpr int kDmFvToc = 3795;              // "fv_toc"
inline constexpr int kDmFvTermLocs = 3845;         // "fv_termlocs"
inline constexpr int kDmFvVars = 3895;
inline constexpr int kDmFvVars2 = 3945;
inline constexpr int kDmFvFactors = 3995;
inline constexpr int kDmFvFactors2 = 4045;
inline constexpr int kDmFvLevels = 4095;
inline constexpr int kDmFvLevels2 = 4145;
inline constexpr int kDmFvInteractions = 4195;
inline constexpr int kDmFvInteractions2 = 4245;
inline constexpr int kDmFvInterLevels = 4295;
inline constexpr int kDmFvInterLevels2 = 4345;
inline constexpr int kDmFvIvarLocs = 4395;         // "fv_ivarlocs"
inline constexpr int kDmFvIndicators = 4445;

// --- table sizes and markers --------------------------------------------------
inline constexpr int kDmNTypes = 4495;      // type chains, codes 0 to 4494
inline constexpr int kDmEndMark = 4496;     // type field of the end record of a store file
inline constexpr int kDmBuckets = 20009;    // hash buckets
inline constexpr int kDmAnyType = -1;       // iterators: any type
inline constexpr int kDmNameMax = 32;       // characters of a name
inline constexpr int kDmNameField = 33;     // bytes of the name field

// --- derived codes and ranges --------------------------------------------------
constexpr bool dm_valid_type(int type) { return type >= 0 && type < kDmNTypes; }

constexpr int dm_held_type(int base, int slot) { return base + slot; }
constexpr bool dm_is_held(int type) { return type >= kDmHeldFirst && type <= kDmHeldLast; }

constexpr int dm_local_macro_type(int level) { return kDmLocalMacroBase + level; }
constexpr bool dm_is_local_macro(int type) {
    return type >= kDmLocalMacroBase && type < kDmLocalMacroBase + kDmLevels;
}
constexpr int dm_pend_scalar_type(int level) { return kDmPendScalarBase + level; }
constexpr int dm_pend_macro_type(int level) { return kDmPendMacroBase + level; }
constexpr int dm_pend_matrix_type(int level) { return kDmPendMatrixBase + level; }
constexpr int dm_pend_matrix_rownames_type(int level) { return kDmPendMatrixRowNamesBase + level; }
constexpr int dm_pend_matrix_colnames_type(int level) { return kDmPendMatrixColNamesBase + level; }
constexpr bool dm_is_pending(int type) { return type >= kDmPendScalarBase && type <= kDmPendLast; }

constexpr int dm_rhold_type(int base, int slot) { return base + slot; }
constexpr bool dm_is_rhold(int type) { return type >= kDmRHoldMacroBase && type <= kDmRHoldLast; }

// Kind of object named by the out-of-memory message, or null for codes
// without one. A kind ending in "(" is followed directly by the name and ")".
constexpr const char* dm_oom_kind(int type) {
    switch (type) {
        case 1: return "value label";
        case 2: return "global macro";
        case 3: return "varlist";
        case 4: return "last command";
        case 5: return "saved estimation result";
        case 6: return "variable label";
        case 7: return "program";
        case 9: case 10: case 11: return "matrix";
        case 12: return "command buffer";
        case 13: return "constraint";
        case 14: return "saved graph";
        case 15: return "scalar";
        case 16: return "estimates preserve/restore";
        case 17: return "characteristic";
        case 18: return "tracking the postfile";
        case 19: return "internal temporary matrix";
        case 20: return "scalar r(";
        case 21: return "local macro r(";
        case 22: case 23: case 24: return "matrix r(";
        case 25: return "scalar e(";
        case 26: return "local macro e(";
        case 27: case 28: case 29: return "matrix e(";
        case 30: return "local macro s(";
        case 31: return "plugin";
        case 33: return "byobs subcommand";
        case 36: return "file handle";
        case 37: return "program index";
        default: break;
    }
    if (dm_is_held(type)) return "held estimates";
    if (dm_is_local_macro(type)) return "local macro";
    if (type >= kDmPendScalarBase && type < kDmPendMacroBase) return "scalar return(";
    if (type >= kDmPendMacroBase && type < kDmPendMatrixBase) return "local macro return(";
    if (type >= kDmPendMatrixBase && type <= kDmPendLast) return "matrix return(";
    return nullptr;
}

}  // namespace talvo
