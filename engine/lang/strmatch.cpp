// Wildcard matching and the regular-expression layer (see strmatch.h).
#include "engine/core/base/breakflags.h"
#include "engine/lang/strmatch.h"

#include <cstring>
#include <new>
#include <string>

#include "engine/output/output.h"

namespace talvo {

// Two separate matchers live here: a wildcard scan over counted byte strings, and a
// regular-expression engine over NUL-terminated ones. stregcomp drives a recursive descent, reg to
// regbranch to regpiece to regatom, that appends nodes to one byte vector and links them by
// relative offsets. stregexec first uses the hints stored beside the program to reject or skip
// positions, then lets one regmatcher try starts from left to right. The capture slots belong to
// the compiled object, so each run overwrites the results of the one before. Compile errors travel
// as exceptions up to stregcomp, which prints them and returns null.
int matchfcn(const char* text, std::size_t tlen, const char* pattern, std::size_t plen) {
    // This shortcut also decides some results: the three bytes a\* match themselves here, although
    // the scan below would read the pattern as the literal text a*.
    if (tlen == plen && std::memcmp(text, pattern, tlen) == 0) return 1;
    // Greedy scan with one back-track point: the last "*" seen and the text
    // position it currently stands for. Linear in practice, no recursion.
    // A backslash before "*", "?" or "\" makes that character literal.
    std::size_t t = 0, p = 0;
    std::size_t star_p = plen, star_t = 0;
    bool have_star = false;
    while (t < tlen) {
        // A backslash before any other byte, or at the very end of the pattern, is not an escape
        // and must match a backslash in the text.
        const bool esc = p + 1 < plen && pattern[p] == '\\' &&
                         (pattern[p + 1] == '*' || pattern[p + 1] == '?' || pattern[p + 1] == '\\');
        if (p < plen && !esc && pattern[p] == '*') {
            have_star = true;
            // Each new "*" replaces the earlier back-track point. That loses no match, because the
            // earlier star has so far taken as little as it could and leaves the most text for
            // what follows.
            star_p = ++p;
            star_t = t;
            if (p == plen) return 1;  // a trailing "*" takes the rest
        } else if (p < plen && ((!esc && pattern[p] == '?') || pattern[p + (esc ? 1 : 0)] == text[t])) {
            // An escape uses two pattern bytes for one text byte.
            p += esc ? 2 : 1;
            ++t;
        } else if (have_star) {
            // On a mismatch the last star takes one byte more and the pattern restarts just behind
            // it. Pattern "*ab" on "aab": "a" matches at 0, "b" fails at 1, so the star takes one
            // byte and "ab" then matches from 1.
            p = star_p;
            t = ++star_t;
        } else {
            return 0;
        }
    }
    while (p < plen && pattern[p] == '*') ++p;
    // The text is used up here, so the match holds only if nothing but stars was left in the
    // pattern.
    return p == plen ? 1 : 0;
}

namespace {

// --- program layout ---------------------------------------------------------------
// Each node is an opcode byte and a two-byte big-endian offset to the next
// node (0: none; backward for BACK), followed by a NUL-terminated operand for
// EXACTLY, ANYOF and ANYBUT.

constexpr unsigned char kMagic = 0234;
// Keeps the distance between any two nodes within the two offset bytes.
constexpr int kProgMax = 32767;

// OPEN and CLOSE are bases: group k is compiled as OPEN+k and CLOSE+k, so 21 to 29 and 31 to 39
// are taken. Raising NSUBEXP above 10 would make the two ranges overlap.
enum : unsigned char {
    END = 0, BOL = 1, EOL = 2, ANY = 3, ANYOF = 4, ANYBUT = 5, BRANCH = 6, BACK = 7,
    EXACTLY = 8, NOTHING = 9, STAR = 10, PLUS = 11, OPEN = 20, CLOSE = 30,
};

// Flags of a compiled piece.
constexpr int WORST = 0, HASWIDTH = 1, SIMPLE = 2, SPSTART = 4;

// The characters that end a run of literals in regatom. "]" is not among them, so outside a set it
// is an ordinary character.
constexpr const char* kMeta = "^$.[()|?+*\\";

bool ismult(char c) { return c == '*' || c == '+' || c == '?'; }

// Prints and returns normally, so a caller still has to report the failure through its own result.
void regerror(const char* why) {
    const outlev_keeper keep;
    spouterr((std::string("regexp: ") + why).c_str());
    newline();
}

// Holds the bare pointer, so why must outlive the throw; the calls to fail pass string literals.
struct compile_fail {
    const char* why;
};

// Leaves the whole descent at once; unwinding releases the partly built program.
[[noreturn]] void fail(const char* why) { throw compile_fail{why}; }

int opof(const std::vector<unsigned char>& prog, int p) { return prog[static_cast<std::size_t>(p)]; }
int operand(int p) { return p + 3; }

// Offset bytes 1 and 4 give 260, added to p, or subtracted for BACK. The end of a chain is
// reported as -1, which is why loops over nodes test for >= 0. The compiler uses it on unfinished
// code too, where 0 means not linked yet.
int regnext(const std::vector<unsigned char>& prog, int p) {
    const int off = (prog[static_cast<std::size_t>(p) + 1] << 8) | prog[static_cast<std::size_t>(p) + 2];
    if (off == 0) return -1;
    return opof(prog, p) == BACK ? p - off : p + off;
}

// The compiler: one pass emits the nodes (a program reaching the size limit
// fails at once, so no offset ever overflows its two bytes).
class regcompiler {
public:
    explicit regcompiler(const char* pattern) : parse_(pattern) {}

    std::unique_ptr<stregexp> run() {
        auto r = std::make_unique<stregexp>();
        // The magic byte takes offset 0, so the first node, a BRANCH, sits at 1, where regtry
        // starts.
        code_.push_back(kMagic);
        int flags = 0;
        reg(false, flags);
        r->program = std::move(code_);
        const auto& prog = r->program;
        int scan = 1;
        // With a second alternative the next node would be another BRANCH. The hints below
        // describe what each match must contain, so they can be taken only when there is no other
        // alternative.
        if (opof(prog, regnext(prog, scan)) == END) {  // one top-level alternative
            scan = operand(scan);
            if (opof(prog, scan) == EXACTLY)
                r->regstart = static_cast<char>(prog[static_cast<std::size_t>(operand(scan))]);
            else if (opof(prog, scan) == BOL)
                r->reganch = true;
            // SPSTART means the pattern opens with something that may be empty, as in "x*ab", so
            // there is no fixed first character to search for. Only then is a required literal
            // worth finding.
            if (flags & SPSTART) {
                int longest = -1;
                std::size_t len = 0;
                // Follows the top-level chain only. Literals inside groups or under a repetition
                // are operands, not links of this chain, so an optional literal is not picked by
                // mistake.
                for (; scan >= 0; scan = regnext(prog, scan)) {
                    if (opof(prog, scan) != EXACTLY) continue;
                    const char* text = reinterpret_cast<const char*>(&prog[static_cast<std::size_t>(operand(scan))]);
                    // With equal lengths the later literal wins: "x*ab.cd" records "cd".
                    if (std::strlen(text) >= len) {
                        longest = operand(scan);
                        len = std::strlen(text);
                    }
                }
                r->regmust = longest;
                r->regmlen = static_cast<int>(len);
            }
        }
        return r;
    }

private:
    // The next unread pattern character; the four parsing methods share it and advance it.
    const char* parse_;
    std::vector<unsigned char> code_;
    // The number for the next "("; it starts at 1 because slot 0 is the whole match.
    int npar_ = 1;

    // Must run before bytes are added, so the program stays below kProgMax.
    void grow(std::size_t n) {
        if (code_.size() + n >= static_cast<std::size_t>(kProgMax)) fail("regexp too big");
    }
    int regnode(unsigned char op) {
        grow(3);
        const int at = static_cast<int>(code_.size());
        // The zero offset marks the node as unlinked until regtail fills it in.
        code_.push_back(op);
        code_.push_back(0);
        code_.push_back(0);
        return at;
    }
    void regc(char b) {
        grow(1);
        code_.push_back(static_cast<unsigned char>(b));
    }
    // Inserts a node before the operand at opnd (which moves up).
    void reginsert(unsigned char op, int opnd) {
        grow(3);
        const unsigned char node[3] = {op, 0, 0};
        // Links inside the moved part stay right because they are relative. Nothing earlier points
        // into it yet either: regbranch links a piece only after regpiece has returned.
        code_.insert(code_.begin() + opnd, node, node + 3);
    }
    // Sets the next-pointer of the last node in the chain from p.
    void regtail(int p, int val) {
        int scan = p;
        // Finds the end of the chain first, so repeated calls with the same p append one node
        // after another instead of overwriting a link.
        for (int t; (t = regnext(code_, scan)) >= 0;) scan = t;
        const int off = opof(code_, scan) == BACK ? scan - val : val - scan;
        code_[static_cast<std::size_t>(scan) + 1] = static_cast<unsigned char>((off >> 8) & 0377);
        code_[static_cast<std::size_t>(scan) + 2] = static_cast<unsigned char>(off & 0377);
    }
    // regtail on the operand of a BRANCH node; nothing for other nodes.
    void regoptail(int p, int val) {
        // Ignoring other nodes lets reg call this for each link of its chain, the closing node
        // included.
        if (p < 0 || opof(code_, p) != BRANCH) return;
        regtail(operand(p), val);
    }

    // The main expression, or a parenthesised one: alternatives separated by "|".
    int reg(bool paren, int& flagp) {
        // Starts by assuming width and drops it as soon as one alternative can be empty, while
        // SPSTART is set as soon as one alternative has it.
        flagp = HASWIDTH;
        int ret = -1, parno = 0;
        if (paren) {
            // Nine groups fit; a tenth "(" fails here.
            if (npar_ >= NSUBEXP) fail("too many ()");
            parno = npar_++;
            ret = regnode(static_cast<unsigned char>(OPEN + parno));
        }
        int flags = 0;
        int br = regbranch(flags);
        // A group starts at its OPEN node, which leads to the first alternative; the main
        // expression starts at that alternative itself.
        if (ret >= 0)
            regtail(ret, br);
        else
            ret = br;
        if (!(flags & HASWIDTH)) flagp &= ~HASWIDTH;
        flagp |= flags & SPSTART;
        while (*parse_ == '|') {
            ++parse_;
            br = regbranch(flags);
            // regtail walks to the last alternative so far, so they are chained, and later tried,
            // in pattern order.
            regtail(ret, br);
            if (!(flags & HASWIDTH)) flagp &= ~HASWIDTH;
            flagp |= flags & SPSTART;
        }
        const int ender = regnode(static_cast<unsigned char>(paren ? CLOSE + parno : END));
        regtail(ret, ender);
        // Links the inside of each alternative to the closing node. Without it a matched
        // alternative would run off the end of its own chain instead of going on behind the group.
        for (int b = ret; b >= 0; b = regnext(code_, b)) regoptail(b, ender);
        if (paren) {
            // regbranch stops at NUL, "|" or ")" and the loop above has used up each "|", so
            // anything but ")" here is the end of the pattern.
            if (*parse_++ != ')') fail("unterminated ()");
        } else if (*parse_ != '\0') {
            if (*parse_ == ')') fail("unmatched ()");
            fail("internal error: junk on end");
        }
        return ret;
    }

    // One alternative: a concatenation of pieces.
    int regbranch(int& flagp) {
        flagp = WORST;
        const int ret = regnode(BRANCH);
        int chain = -1;
        while (*parse_ != '\0' && *parse_ != '|' && *parse_ != ')') {
            int flags = 0;
            const int latest = regpiece(flags);
            // One piece with width gives the whole alternative width, but SPSTART is taken from
            // the first piece alone, since only that one decides how a match begins.
            flagp |= flags & HASWIDTH;
            if (chain < 0)
                flagp |= flags & SPSTART;
            else
                regtail(chain, latest);
            chain = latest;
        }
        // An empty alternative, as in "a|", still needs a node: BRANCH has its operand directly
        // behind it, and reg links that operand onward.
        if (chain < 0) regnode(NOTHING);
        return ret;
    }

    // An atom with an optional repetition operator.
    int regpiece(int& flagp) {
        int flags = 0;
        const int ret = regatom(flags);
        const char op = *parse_;
        if (!ismult(op)) {
            flagp = flags;
            return ret;
        }
        // Repeating something that can match nothing would go round the loop without moving on, so
        // "(a*)*" is refused: "a*" has no HASWIDTH.
        if (!(flags & HASWIDTH) && op != '?') fail("*+ operand could be empty");
        flagp = op != '+' ? (WORST | SPSTART) : (WORST | HASWIDTH);
        if (op == '*' && (flags & SIMPLE)) {
            reginsert(STAR, ret);
        } else if (op == '*') {
            // x* as (x&|), where & means "self"
            reginsert(BRANCH, ret);
            // The order of these four calls fixes the layout. The end of x leads to BACK, BACK
            // leads to the BRANCH at ret for another round, and the second BRANCH with its NOTHING
            // operand is the way out.
            regoptail(ret, regnode(BACK));
            regoptail(ret, ret);
            regtail(ret, regnode(BRANCH));
            regtail(ret, regnode(NOTHING));
        } else if (op == '+' && (flags & SIMPLE)) {
            reginsert(PLUS, ret);
        } else if (op == '+') {
            // x+ as x(&|)
            const int next = regnode(BRANCH);
            // x comes first, so it must match once. BACK is emitted directly behind the first
            // BRANCH and so becomes its operand, leading back to x; the second BRANCH leaves the
            // loop through NOTHING.
            regtail(ret, next);
            regtail(regnode(BACK), ret);
            regtail(next, regnode(BRANCH));
            regtail(ret, regnode(NOTHING));
        } else {
            // x? as (x|)
            reginsert(BRANCH, ret);
            regtail(ret, regnode(BRANCH));
            const int next = regnode(NOTHING);
            // The second alternative and the end of x both lead to the same NOTHING node, so later
            // pieces need linking there only once.
            regtail(ret, next);
            regoptail(ret, next);
        }
        ++parse_;
        if (ismult(*parse_)) fail("nested *?+");
        return ret;
    }

    // SIMPLE is reported for atoms made of one node that takes exactly one character, the kind
    // regrepeat can count. HASWIDTH is left out for "^" and "$", which makes "^*" an error in
    // regpiece.
    int regatom(int& flagp) {
        flagp = WORST;
        int ret = -1;
        switch (*parse_++) {
        case '^': ret = regnode(BOL); break;
        case '$': ret = regnode(EOL); break;
        case '.':
            ret = regnode(ANY);
            flagp |= HASWIDTH | SIMPLE;
            break;
        case '[': {
            if (*parse_ == '^') {
                ret = regnode(ANYBUT);
                ++parse_;
            } else {
                ret = regnode(ANYOF);
            }
            // Directly after "[" or "[^", a "]" or "-" is a member of the set, so "[]a]" holds "]"
            // and "a".
            if (*parse_ == ']' || *parse_ == '-') regc(*parse_++);
            while (*parse_ != '\0' && *parse_ != ']') {
                if (*parse_ == '-') {
                    ++parse_;
                    if (*parse_ == ']' || *parse_ == '\0') {
                        regc('-');
                    } else {
                        // The lower bound was stored as an ordinary member already, so the range
                        // starts one above it. For "a-c", parse_ is at "c" and parse_[-2] is "a",
                        // so "b" and "c" are added.
                        int cls = static_cast<unsigned char>(parse_[-2]) + 1;
                        const int clsend = static_cast<unsigned char>(*parse_);
                        // The + 1 allows "a-a", which adds nothing more, while "b-a" fails. Both
                        // ends are compared as unsigned bytes held in ints, so a range ending at
                        // 255 does not wrap.
                        if (cls > clsend + 1) fail("invalid [] range");
                        for (; cls <= clsend; ++cls) regc(static_cast<char>(cls));
                        ++parse_;
                    }
                } else {
                    regc(*parse_++);
                }
            }
            // The matcher searches the set with strchr and depends on this terminator.
            regc('\0');
            if (*parse_ != ']') fail("unmatched []");
            ++parse_;
            flagp |= HASWIDTH | SIMPLE;
            break;
        }
        case '(': {
            int flags = 0;
            ret = reg(true, flags);
            // SIMPLE is not passed on, because a group is several nodes; repeating it needs the
            // BRANCH and BACK forms.
            flagp |= flags & (HASWIDTH | SPSTART);
            break;
        }
        // regbranch tests for these three before it asks for another piece.
        case '\0': case '|': case ')':
            fail("internal error: \\0|) unexpected");
        case '?': case '+': case '*':
            fail("?+* follows nothing");
        case '\\':
            if (*parse_ == '\0') fail("trailing \\");
            // An escaped character gets a node of its own, so "a\.b" compiles to three EXACTLY
            // nodes.
            ret = regnode(EXACTLY);
            regc(*parse_++);
            regc('\0');
            flagp |= HASWIDTH | SIMPLE;
            break;
        default: {
            --parse_;
            // In "abc*" the run is 3 long and an operator follows, so "ab" becomes this node and
            // "c" is left to be the starred atom of the next piece.
            std::size_t len = std::strcspn(parse_, kMeta);
            if (len == 0) fail("internal error: strcspn 0");
            // an operator after a run applies to its last character only
            if (len > 1 && ismult(parse_[len])) --len;
            flagp |= HASWIDTH;
            if (len == 1) flagp |= SIMPLE;
            ret = regnode(EXACTLY);
            for (; len > 0; --len) regc(*parse_++);
            regc('\0');
            break;
        }
        }
        return ret;
    }
};

// --- matching ---------------------------------------------------------------------

// Deepest recursion of one match; a deeper search fails rather than exhaust
// the stack (only subjects of many thousand characters get near it).
constexpr int kDepthMax = 50000;

// One object serves all start positions of a search, so the step count and a noticed break carry
// over from one regtry to the next. It keeps a reference to the program, which must not change
// meanwhile.
class regmatcher {
public:
    regmatcher(stregexp* prog, const char* bol) : r_(prog), prog_(prog->program), bol_(bol) {}

    int regtry(const char* s) {
        input_ = s;
        for (int k = 0; k < NSUBEXP; ++k) r_->startp[k] = r_->endp[k] = nullptr;
        if (regmatch(1)) {
            r_->startp[0] = s;
            // A successful regmatch leaves input_ where END was reached, which is the end of the
            // match.
            r_->endp[0] = input_;
            return 1;
        }
        return 0;
    }
    bool stopped() const { return stop_; }

private:
    stregexp* r_;
    const std::vector<unsigned char>& prog_;
    const char* bol_;  // the start of the subject, or null when "^" cannot match
    const char* input_ = nullptr;
    int depth_ = 0;
    unsigned steps_ = 0;
    bool stop_ = false;

    const char* opnd(int p) const { return reinterpret_cast<const char*>(&prog_[static_cast<std::size_t>(p) + 3]); }

    // How many times the single-character node p matches from input_ on;
    // input_ moves past them.
    int regrepeat(int p) {
        const char* scan = input_;
        const char* o = opnd(p);
        switch (opof(prog_, p)) {
        case ANY: scan += std::strlen(scan); break;
        // Compares with the first operand character only, which is enough because SIMPLE is given
        // to one-character literals.
        case EXACTLY: while (*o == *scan) ++scan; break;
        // strchr also finds the terminating NUL, so without the first test the scan would run past
        // the end of the subject.
        case ANYOF: while (*scan != '\0' && std::strchr(o, *scan) != nullptr) ++scan; break;
        case ANYBUT: while (*scan != '\0' && std::strchr(o, *scan) == nullptr) ++scan; break;
        default: regerror("internal error: bad call of regrepeat"); break;
        }
        const int count = static_cast<int>(scan - input_);
        input_ = scan;
        return count;
    }

    bool regmatch(int scan) {
        if (stop_) return false;
        // Looks for a break once in 4096 calls. stop_ then stays set, so the pending levels and
        // later start positions give up quickly.
        if ((++steps_ & 0xfff) == 0 && breakpending()) stop_ = true;
        if (stop_ || depth_ >= kDepthMax) return false;
        // Counts the level down again on each of the many returns below.
        struct deeper {
            int& d;
            explicit deeper(int& x) : d(x) { ++d; }
            ~deeper() { --d; }
        } guard(depth_);
        // Plain nodes are followed in this loop; recursion is kept for places that may have to
        // come back, or that record a slot on return.
        while (scan >= 0) {
            int next = regnext(prog_, scan);
            const int op = opof(prog_, scan);
            switch (op) {
            case BOL:
                // With notbol, bol_ is null and input_ cannot equal it, so "^" fails everywhere.
                if (input_ != bol_) return false;
                break;
            case EOL:
                if (*input_ != '\0') return false;
                break;
            case ANY:
                if (*input_ == '\0') return false;
                ++input_;
                break;
            case EXACTLY: {
                const char* o = opnd(scan);
                // Rejects most mismatches without a call. The operand is not empty, so this also
                // fails at the end of the subject.
                if (*o != *input_) return false;
                const std::size_t len = std::strlen(o);
                if (len > 1 && std::strncmp(o, input_, len) != 0) return false;
                input_ += len;
                break;
            }
            case ANYOF:
                if (*input_ == '\0' || std::strchr(opnd(scan), *input_) == nullptr) return false;
                ++input_;
                break;
            case ANYBUT:
                if (*input_ == '\0' || std::strchr(opnd(scan), *input_) != nullptr) return false;
                ++input_;
                break;
            case NOTHING:
            case BACK:
                break;
            case BRANCH:
                if (next < 0 || opof(prog_, next) != BRANCH) {
                    next = operand(scan);  // one choice: no need to recurse
                } else {
                    do {
                        const char* save = input_;
                        // The first alternative that lets the rest match wins, not the longest:
                        // "a|ab" on "ab" matches just "a".
                        if (regmatch(operand(scan))) return true;
                        input_ = save;
                        scan = regnext(prog_, scan);
                    } while (scan >= 0 && opof(prog_, scan) == BRANCH);
                    return false;
                }
                break;
            case STAR:
            case PLUS: {
                // If a literal follows, only positions showing its first character are worth a
                // recursion; NUL stands for no such knowledge.
                const char nextch = next >= 0 && opof(prog_, next) == EXACTLY ? *opnd(next) : '\0';
                const int min = op == STAR ? 0 : 1;
                const char* save = input_;
                int no = regrepeat(operand(scan));
                // Takes as many as possible, then gives back one at a time. "a*ab" on "aaab":
                // three are taken, "b" is not the wanted "a", so one is returned and "ab" matches
                // from index 2.
                while (no >= min) {
                    if (nextch == '\0' || *input_ == nextch)
                        if (regmatch(next)) return true;
                    // A stopped search also answers false; without this test the remaining counts
                    // would still be tried.
                    if (stop_) return false;
                    --no;
                    input_ = save + no;
                }
                return false;
            }
            case END:
                return true;
            default:
                if (op > OPEN && op < OPEN + NSUBEXP) {
                    const int no = op - OPEN;
                    const char* save = input_;
                    // True means that everything up to END has matched. Slots are therefore
                    // written only while a complete match unwinds, and a failed path leaves no
                    // traces to undo.
                    if (!regmatch(next)) return false;
                    // the last repetition of a group sets it first
                    if (r_->startp[no] == nullptr) r_->startp[no] = save;
                    return true;
                }
                if (op > CLOSE && op < CLOSE + NSUBEXP) {
                    const int no = op - CLOSE;
                    const char* save = input_;
                    if (!regmatch(next)) return false;
                    if (r_->endp[no] == nullptr) r_->endp[no] = save;
                    return true;
                }
                regerror("regexp corruption");
                return false;
            }
            scan = next;
        }
        regerror("corrupted pointers");
        return false;
    }
};

}  // namespace

std::unique_ptr<stregexp> stregcomp(const char* expr) {
    if (!expr) {
        regerror("NULL argument to stregcomp");
        return nullptr;
    }
    try {
        // Both exceptions are caught below, so a caller has just the null result to check.
        return regcompiler(expr).run();
    } catch (const compile_fail& f) {
        regerror(f.why);
    } catch (const std::bad_alloc&) {
        regerror("out of space");
    }
    return nullptr;
}

int stregexec(stregexp* prog, const char* text, bool notbol) {
    if (!prog || !text) {
        regerror("NULL argument to stregexec");
        return 0;
    }
    // Done before the early returns, so they too leave the slots null.
    for (int k = 0; k < NSUBEXP; ++k) prog->startp[k] = prog->endp[k] = nullptr;
    if (prog->program.empty() || prog->program[0] != kMagic) {
        regerror("corrupted regexp");
        return 0;
    }
    if (prog->regmust >= 0) {
        const char* must = reinterpret_cast<const char*>(&prog->program[static_cast<std::size_t>(prog->regmust)]);
        const char* s = text;
        // A plain search for the required literal; if it is absent, no start position can succeed
        // and the backtracking is skipped.
        while ((s = std::strchr(s, must[0])) != nullptr) {
            if (std::strncmp(s, must, static_cast<std::size_t>(prog->regmlen)) == 0) break;
            ++s;
        }
        if (s == nullptr) return 0;
    }
    regmatcher m(prog, notbol ? nullptr : text);
    // An anchored pattern can match only at the start, so one attempt settles it.
    if (prog->reganch) return m.regtry(text);
    const char* s = text;
    if (prog->regstart != '\0') {
        // Jumps between occurrences of the first character, skipping starts that must fail.
        while ((s = std::strchr(s, prog->regstart)) != nullptr) {
            if (m.regtry(s)) return 1;
            if (m.stopped()) return 0;
            ++s;
        }
        return 0;
    }
    do {
        if (m.regtry(s)) return 1;
        // Without this test a break would end one attempt but not the search.
        if (m.stopped()) return 0;
    } while (*s++ != '\0');
    return 0;
}

}  // namespace talvo
