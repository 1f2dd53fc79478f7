// Unit tables of the Viewers: the kinds derived from topic texts, the busy
// rules by kind, and the caption and Entry text of a page.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/base/poll.h"
#include "engine/kova/compiler/kova_object.h"
#include "gui/textwin/viewer.h"

namespace talvo::gui::textwin {
namespace {

// A known first word sets the kind and is cut off along with the blanks around it. Otherwise the
// whole text is the topic and viewstyle decides: "merge" becomes help, "notes.txt" with viewstyle
// a view. Several words count as a kind only with something after them, so a lone "view" is a help
// topic even with viewstyle set.
TEST(ViewerTopic, KindsAndTopicsFromTexts) {
    const struct {
        const char* text;
        bool viewstyle;
        int kind;
        const char* topic;
    } cases[] = {
        {"help merge", false, vk_help, "merge"},
        {"  help   merge  ", false, vk_help, "merge"},
        {"help", false, vk_help, ""},               // help alone: an empty topic
        {"search", false, vk_help, "search"},       // the word alone is a help topic
        {"view", true, vk_help, "view"},
        {"adorm", false, vk_help, "adorm"},
        {"dialog", false, vk_help, "dialog"},
        {"search regression", false, vk_search, "regression"},
        {"view \"notes.txt\", asis", true, vk_view, "\"notes.txt\", asis"},
        {"file x.log", true, vk_view, "x.log"},
        {"net from /tmp/site", false, vk_net, "from /tmp/site"},
        {"news", false, vk_news, ""},
        {"back", false, vk_back, ""},
        {"clearmore now", false, vk_clearmore, ""},
        {"vdialog", false, vk_view_d, ""},
        {"talvo display 5", false, vk_talvo, "display 5"},
        {"kovacmd 1+1", false, vk_kova, "1+1"},
        {"web https://example.org", false, vk_browse, "https://example.org"},
        {"Help merge", false, vk_help, "Help merge"},  // words are case-sensitive
        {"merge", false, vk_help, "merge"},
        {"notes.txt", true, vk_view, "notes.txt"},
    };
    for (const auto& c : cases) {
        // parsetopic cuts the kind word out of the string it is given, so it works on a copy and
        // the topic is checked after the call.
        std::string t = c.text;
        EXPECT_EQ(parsetopic(t, c.viewstyle), c.kind) << c.text;
        EXPECT_EQ(t, c.topic) << c.text;
    }
}

TEST(ViewerTopic, BusyRulesByKind) {
    bool busy = false;
    // The hook holds a reference to the local flag, so the test can switch the engine between idle
    // and busy, and must remove the hook before it returns.
    viewerhooks.engine_busy = [&busy] { return busy; };
    const int blocked[] = {vk_adorm, vk_net, vk_ado, vk_update, vk_rnethelp, vk_view, vk_news, vk_talvo,
                           vk_talvo_ask, vk_kova, vk_kova_ask};
    const int open[] = {vk_help, vk_search, vk_browse, vk_back, vk_dialog};
    for (int k : blocked) EXPECT_FALSE(needsblocking(k)) << k;  // idle engine: nothing blocked
    busy = true;
    for (int k : blocked) EXPECT_TRUE(needsblocking(k)) << k;
    for (int k : open) EXPECT_FALSE(needsblocking(k)) << k;
    // Waiting at the Kova prompt lets everything through.
    kovarun.kova_state = 2;
    // The engine still reports busy here, so the prompt state alone lifts the block.
    kovarun.kova_cmdtype = 2;
    for (int k : blocked) EXPECT_FALSE(needsblocking(k)) << k;
    // Puts the Kova state back, so that the busy engine counts again for the checks on going back.
    kovarun.kova_state = -1;
    kovarun.kova_cmdtype = 0;
    EXPECT_TRUE(needsblockingonback(vk_ado));
    // Going back has a narrower rule: a net page is blocked when opened from a busy engine but not
    // when returned to.
    EXPECT_FALSE(needsblockingonback(vk_net));
    viewerhooks.engine_busy = nullptr;
    // The Data Editor or a graph being edited refuses pages that act, and
    // dialogs, but not help.
    polling.sstate = 1;
    // The engine hook is already gone, so these refusals come from sstate alone. A dialog, which a
    // busy engine lets through, is refused here.
    EXPECT_TRUE(needsstmodalblocking(vk_dialog));
    EXPECT_TRUE(needsstmodalblocking(vk_net));
    EXPECT_FALSE(needsstmodalblocking(vk_help));
    polling.sstate = 0;
    EXPECT_FALSE(needsstmodalblocking(vk_net));
}

// The options may follow the comma in either order, and both may be absent. A bracket must touch
// its word and be closed, or the link is refused. An instance name is cut to 31 characters, so the
// 36 in the last row end at "01234".
TEST(ViewerTopic, DialogLinksGiveNameMessageAndInstance) {
    struct c {
        const char* topic;
        bool ok;
        const char* name;
        const char* message;
        const char* instance;
    } cases[] = {
        {"regress", true, "regress", "", ""},
        {"regress, message(-r2-) name(r1)", true, "regress", "-r2-", "r1"},
        {"regress, name(r1)", true, "regress", "", "r1"},
        {"regress, message (x)", false, "regress", "", ""},  // not right after the word
        {"regress, message(x", false, "regress", "", ""},
        {"regress, name(abcdefghijklmnopqrstuvwxyz0123456789)", true, "regress", "", "abcdefghijklmnopqrstuvwxyz01234"},
    };
    for (const c& k : cases) {
        dialoglinkdf d;
        EXPECT_EQ(parse_dialog_link(k.topic, &d), k.ok) << k.topic;
        // For a refused link only the result matters, so the empty strings in those rows are not
        // compared.
        if (!k.ok) continue;
        EXPECT_EQ(d.name, k.name) << k.topic;
        EXPECT_EQ(d.message, k.message) << k.topic;
        EXPECT_EQ(d.instance, k.instance) << k.topic;
    }
    // The built-in dialogs first; a code of the programmable one is reported.
    std::vector<std::string> calls;
    // Zero means the dialog was built in and handled, which ends the search. Any other value
    // passes the link on to the programmable dialogs.
    viewerhooks.dbcmd_wrk = [&](const std::string& t) {
        calls.push_back("builtin " + t);
        return t == "about_dlg" ? 0 : 1;
    };
    // The instance comes before the message here, the reverse of the order in the table above. The
    // 601 stands for a failed run and must reach dberror with the full link text.
    viewerhooks.dialog_cr_and_run = [&](const std::string& n, const std::string& i, const std::string& m) {
        calls.push_back("run " + n + "|" + i + "|" + m);
        return 601;
    };
    viewerhooks.dberror = [&](int rc, const std::string& t) { calls.push_back(std::to_string(rc) + " " + t); };
    open_dialog_link("about_dlg");
    open_dialog_link("regress, name(r1)");
    open_dialog_link("regress, name r1");
    // The first link stops at the built-in step. The second goes through all three hooks. The
    // third has no brackets, fails to parse and ends after the built-in attempt, with neither a
    // run nor an error.
    EXPECT_EQ(calls, (std::vector<std::string>{"builtin about_dlg", "builtin regress, name(r1)", "run regress|r1|",
                                               "601 regress, name(r1)", "builtin regress, name r1"}));
    // The hooks refer to the local list of calls, so they must be gone before it is.
    viewerhooks.dbcmd_wrk = nullptr;
    viewerhooks.dialog_cr_and_run = nullptr;
    viewerhooks.dberror = nullptr;
}

// The caption shows the view name, or "#" and the instance number when there is none. Some topics
// have fixed titles, and others show the kind word and the topic. The Entry text is what could be
// typed to reach the page, so it alone carries the tag, after "##". A kind without a word gives
// UNKNOWN in the caption and the bare topic in the Entry.
TEST(ViewerTopic, CaptionAndEntryText) {
    wininfodf wi;
    lprojdf lp;
    wi.lproj = &lp;
    wi.instance = 3;
    const struct {
        int kind;
        const char* topic;
        const char* tag;
        const char* name;
        const char* caption;
        const char* entry;
    } cases[] = {
        {vk_help, "merge", "", "", "Viewer (#3) [help merge]", "help merge"},
        {vk_help, "contents", "", "", "Viewer (#3) [Help Contents]", "help contents"},
        {vk_help, "whatsnew", "", "", "Viewer (#3) [What's New?]", "help whatsnew"},
        {vk_news, "news", "", "", "Viewer (#3) [Latest Talvo News]", "news"},
        {vk_search, "ols", "", "mine", "Viewer (mine) [search ols]", "search ols"},
        {vk_help, "regress", "options", "", "Viewer (#3) [help regress]", "help regress##options"},
        {vk_talvo, "x", "", "", "Viewer (#3) [UNKNOWN x]", "x"},
    };
    for (const auto& c : cases) {
        // A history of one page: current and last both point at entry 0, which each row
        // overwrites.
        lp.lpcur = lp.lplast = 0;
        lp.lpent[0].kind = static_cast<std::uint8_t>(c.kind);
        std::strcpy(lp.lpent[0].topic, c.topic);
        std::strcpy(lp.lpent[0].tag, c.tag);
        std::strcpy(wi.viewname, c.name);
        EXPECT_EQ(viewer_caption(&wi), c.caption);
        EXPECT_EQ(viewer_entrytext(&wi), c.entry);
    }
    // lp is declared after wi and so is destroyed first; clearing the pointer keeps wi from
    // outliving what it points to.
    wi.lproj = nullptr;
}

}  // namespace
}  // namespace talvo::gui::textwin
