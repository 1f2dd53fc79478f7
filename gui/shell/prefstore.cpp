// The preference store of the program with windows: the GUI's own settings
// and each window part's, preference sets in the preference folder and
// their menu, the factory settings, and the proxy password in the
// desktop's secret store (never in the preference file).
#include "gui/shell/prefstore.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#ifdef TALVO_HAVE_LIBSECRET
#include <libsecret/secret.h>
#endif

#include "engine/core/base/exit_signals.h"
#include "engine/core/base/prefs.h"
#include "engine/net/proxy.h"
#include "engine/net/tv_dir.h"
#include "engine/output/logs.h"
#include "gui/base/alerts.h"
#include "gui/base/appdelegate.h"
#include "gui/base/extensions.h"
#include "gui/base/menu_delegates.h"
#include "gui/base/usermenus.h"
#include "gui/base/winctl.h"
#include "gui/graphwin/graphctl.h"
#include "gui/kit/tvkit_menus.h"
#include "gui/kit/tvkit_test_hooks.h"
#include "gui/kit/tvkit_windows.h"
#include "gui/shell/maintoolbar.h"
#include "gui/shell/prefswin.h"
#include "gui/shell/recentfiles.h"
#include "gui/textwin/renderer.h"
#include "gui/textwin/resultswin.h"
#include "gui/textwin/schemes.h"
#include "gui/textwin/viewerwin.h"
#include "gui/textwin/wininfo.h"

namespace talvo::gui {

namespace {

// The set menu's fixed items: the panes, a separator and three more
// before the sets, two after them.
constexpr std::size_t kLeadingItems = 8;
// The count is four panes, a separator, Save, Open and a separator, which makes 8, then the two
// Restore items. populatePreferencesMenu cuts and inserts by these numbers, so a fixed item added
// to preferencesMenu has to change them too.
constexpr std::size_t kTrailingItems = 2;

// Returned by reference so that open_set can put another file in its place. The string helpers
// below then read and write whichever file is open at the time.
talvo::prefhdldf*& prefH() { return talvo::preffiles.prefH; }

int getint(const char* section, const char* key, int current) { return talvo::prefgetnint(section, key, current); }
// Any non-zero number counts as set: a stored 5 comes back as 1.
std::uint8_t getflag(const char* section, const char* key, std::uint8_t current) {
    return static_cast<std::uint8_t>(talvo::prefgetnint(section, key, current) != 0);
}
// The present value is passed as the fallback, and the result is cut to limit bytes, whatever its
// source.
std::string getstr(const char* section, const char* key, const std::string& current, std::size_t limit) {
    char v[talvo::kPrefMaxValue + 1] = {};
    talvo::prefget(prefH(), section, key, current.c_str(), v, sizeof v);
    return std::string(v).substr(0, limit);
}
void putint(const char* section, const char* key, int value) { talvo::prefsavenint(section, key, value); }
void putstr(const char* section, const char* key, const std::string& value) {
    talvo::prefsave(prefH(), section, key, value.c_str());
}

void alert_failure(const std::string& headline, const std::string& path, const std::string& why) {
    TVAlertPanels::sharedInstance().bigalert(kAlertStop, headline, "\"" + path + "\": " + why);
}

// The folder and the last component of a set's path.
void split_path(const std::string& path, std::string* dir, std::string* name) {
    // "/home/u/wide.rc" gives "/home/u/" and "wide.rc"; plain "wide.rc" gives "./" and "wide.rc".
    // A path that ends in a slash gives an empty name, which open_set refuses.
    const auto slash = path.rfind('/');
    *dir = slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
    *name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// Opens a set in place of the default file: the default file's pending
// changes are written first, so that nothing of them is lost. Null (the
// default file open again) when the set cannot be opened.
talvo::prefhdldf* open_set(const std::string& path, bool must_exist, std::string* why) {
    std::string dir, name;
    split_path(path, &dir, &name);
    talvo::write_prefs();
    talvo::close_prefs();
    talvo::prefhdldf* h = nullptr;
    // The default file is already closed here, so a refused name must not return early: it falls
    // through to the end, where the default file is opened again.
    if (name.empty() || name.size() > 32) {
        if (why) *why = "the file name must have 1 to 32 characters";
    } else if (dir.size() > 498) {
        if (why) *why = "the folder's name is too long";
    } else {
        h = talvo::prefopen(dir.c_str(), name.c_str());
        // errno is read straight after the failed open, before another call can change it. If it
        // is zero, EIO takes its place so that the message does not say "Success".
        if (!h && why) *why = std::strerror(errno ? errno : EIO);
        // A handle can come back for a file that is not there. That is welcome when saving, which
        // creates the set, but reading demands an existing file and gives the handle back.
        if (h && must_exist && !h->fileexists) {
            talvo::prefclose(h);
            h = nullptr;
            if (why) *why = "the file does not exist or is not a preference file";
        }
    }
    // On success the global handle now points at the set, and the caller has to call close_prefs
    // and then open_prefs to return to the default file.
    if (!h) talvo::open_prefs();
    else prefH() = h;
    return h;
}

#ifdef TALVO_HAVE_LIBSECRET
// User and host are the attributes a password is found by, and the null entry ends their list.
// libsecret also matches the schema's name, so changing the name or the attributes would leave
// passwords stored earlier unfound.
const SecretSchema* proxy_schema() {
    static const SecretSchema schema = {"org.talvo.ProxyPassword",
                                        SECRET_SCHEMA_NONE,
                                        {{"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"host", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}
#endif

// The password of this session when no secret store runs.
std::string& session_password() {
    // Filled by each call of store_proxy_password, also when the secret store is there, and asked
    // first by lookup_proxy_password.
    static std::string pw;
    return pw;
}

// Runs after the object's own readPreferences when a set is loaded. A client may leave its
// callback null and is then passed over.
void windows_read() {
    for (TVWindowController* c : appstate.controllers) c->readPreferences();
    for (const prefclientdf& c : preference_clients())
        if (c.readPreferences) c.readPreferences();
}

}  // namespace

// --- the secret store ---------------------------------------------------------------------------------
#ifdef TALVO_HAVE_LIBSECRET
namespace {

// The store answers on the session bus within a few seconds, started by the
// bus if need be. A store that the bus starts but that never comes up (a
// keyring daemon that cannot write its folders) would otherwise hold the
// windows for the whole timeout of a call.
bool secret_service_answers() {
    constexpr int kAnswerMs = 3000;
    GError* err = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &err);
    if (bus == nullptr) {
        if (err) g_error_free(err);
        return false;
    }
    // No flag forbids starting the service, so the bus may launch it for this Ping. The content of
    // the reply does not matter: a non-null result within the time limit is the answer.
    GVariant* r = g_dbus_connection_call_sync(bus, "org.freedesktop.secrets", "/org/freedesktop/secrets",
                                              "org.freedesktop.DBus.Peer", "Ping", nullptr, nullptr,
                                              G_DBUS_CALL_FLAGS_NONE, kAnswerMs, nullptr, &err);
    const bool ok = r != nullptr;
    if (r) g_variant_unref(r);
    if (err) g_error_free(err);
    // The session connection is shared within the process; this gives back only the reference
    // taken above and does not close it.
    g_object_unref(bus);
    return ok;
}

// A call of the store that may wait on the desktop (a keyring prompt that
// nobody answers, a store that never replies) runs on a context of its own
// for at most kStoreWaitMs and is then cancelled; meanwhile an ending
// signal (SIGTERM, SIGHUP) ends the program as it does outside the event
// loop, which cannot take it while this waits.
constexpr int kStoreWaitMs = 5000;

// Shared by the store's callback, which sets done and ok, and by the timer in run_for, which sets
// timed_out. Both run on the waiting thread, so no lock is needed.
struct storecalldf {
    bool done = false, timed_out = false, ok = false;
};

// The caller supplies the two halves of an asynchronous call: start launches it, finish collects
// its result. The return is true only for a call that ended and succeeded. timed_out is written
// only when the wait ran out, so the caller has to set it to false first.
bool bounded_store_call(const std::function<void(GCancellable*, GAsyncReadyCallback, gpointer)>& start,
                        gboolean (*finish)(GAsyncResult*, GError**), bool* timed_out) {
    // With a null new action sigaction only reports the present handlers. They have to be saved
    // before install_exit_signals replaces them, and are put back at the end.
    struct sigaction term_before = {};
    struct sigaction hup_before = {};
    sigaction(SIGTERM, nullptr, &term_before);
    sigaction(SIGHUP, nullptr, &hup_before);
    talvo::install_exit_signals();
    // A GLib asynchronous call answers on the context that is the thread's default when it starts,
    // so the push must come before start. On a context of its own, waiting does not run the window
    // events attached to the main one.
    GMainContext* ctx = g_main_context_new();
    g_main_context_push_thread_default(ctx);
    GCancellable* cancel = g_cancellable_new();
    struct callctx {
        storecalldf* call;
        gboolean (*finish)(GAsyncResult*, GError**);
    };
    storecalldf call;
    // The callback gets a pointer into this stack frame. That holds because it can run only while
    // run_for iterates the context, and nothing iterates it after the return.
    callctx cc{&call, finish};
    start(
        cancel,
        [](GObject*, GAsyncResult* r, gpointer user) {
            auto* c = static_cast<callctx*>(user);
            GError* err = nullptr;
            // Success needs both a non-zero result and no error; a cancelled call ends with an
            // error and so counts as failed.
            c->call->ok = c->finish(r, &err) != 0 && err == nullptr;
            if (err) g_error_free(err);
            c->call->done = true;
        },
        &cc);
    // Runs the context until the call is done or ms pass.
    const auto run_for = [&call, ctx](int ms) {
        // The second run follows one that timed out. Without this reset its loop would end at once
        // and the cancelled call would get no grace.
        call.timed_out = false;
        // The timer is attached to the private context by hand, since g_timeout_add would use the
        // main one, which is not iterated here. It also wakes the blocking iteration when the
        // store stays silent.
        GSource* clock = g_timeout_source_new(guint(ms));
        g_source_set_callback(
            clock,
            [](gpointer user) {
                static_cast<storecalldf*>(user)->timed_out = true;
                return G_SOURCE_REMOVE;
            },
            &call, nullptr);
        g_source_attach(clock, ctx);
        while (!call.done && !call.timed_out) g_main_context_iteration(ctx, TRUE);
        // When the call ends first the timer is still attached; destroying it keeps it from firing
        // in a later run. After it has fired and removed itself, this does nothing.
        g_source_destroy(clock);
        g_source_unref(clock);
    };
    run_for(kStoreWaitMs);
    if (!call.done) {
        // Cancelled, the call ends at once (a second's grace at most).
        g_cancellable_cancel(cancel);
        // The longest wait is thus 5000 + 1000 ms, six seconds. A call that ends within the grace
        // sets done, yet the caller still learns of the timeout.
        run_for(1000);
        *timed_out = true;
    }
    g_object_unref(cancel);
    // The pop has to match the push above and come before the context is given back.
    g_main_context_pop_thread_default(ctx);
    // A call that never finished keeps the context it would answer on.
    if (call.done) g_main_context_unref(ctx);
    sigaction(SIGTERM, &term_before, nullptr);
    sigaction(SIGHUP, &hup_before, nullptr);
    return call.done && call.ok;
}

// The second probe, made only after the Ping was answered: it checks that libsecret itself can
// reach the service.
bool secret_service_connects() {
    GError* err = nullptr;
    SecretService* s = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &err);
    const bool ok = s != nullptr && err == nullptr;
    if (err) g_error_free(err);
    if (s) g_object_unref(s);
    return ok;
}

}  // namespace
#endif

bool secret_service_available() {
#ifdef TALVO_HAVE_LIBSECRET
    // Only a session bus that is already running: never start one.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (bus == nullptr || *bus == '\0') return false;
    // Here -1 means not asked yet, 0 no and 1 yes. The store is probed once per run, so one that
    // starts later is not noticed until the program starts again. The && keeps libsecret from
    // being tried on a service that did not answer.
    static int known = -1;
    if (known < 0) {
        known = secret_service_answers() && secret_service_connects();
    }
    return known == 1;
#else
    return false;
#endif
}

bool store_proxy_password(const std::string& user, const std::string& host, const std::string& pw) {
    // Kept for the session before anything can fail, so that lookup_proxy_password finds it even
    // when the store is absent or silent. A false return therefore means not changed in the store,
    // not that the password is lost.
    session_password() = pw;
    if (!secret_service_available()) return false;
#ifdef TALVO_HAVE_LIBSECRET
    bool timed_out = false;
    bool ok;
    // An empty password means remove the stored one. libsecret's clear reports false when there
    // was nothing to remove, so false here need not be an error.
    if (pw.empty()) {
        ok = bounded_store_call(
            [&](GCancellable* c, GAsyncReadyCallback done, gpointer data) {
                // The attributes go in as name and value pairs ended by a null, and must agree
                // with the schema in name and type.
                secret_password_clear(proxy_schema(), c, done, data, "user", user.c_str(), "host", host.c_str(),
                                      nullptr);
            },
            secret_password_clear_finish, &timed_out);
    } else {
        ok = bounded_store_call(
            [&](GCancellable* c, GAsyncReadyCallback done, gpointer data) {
                // libsecret updates an item with the same attributes, so saving again for one user
                // and host does not pile up entries.
                secret_password_store(proxy_schema(), SECRET_COLLECTION_DEFAULT, "Talvo HTTP proxy password",
                                      pw.c_str(), c, done, data, "user", user.c_str(), "host", host.c_str(), nullptr);
            },
            secret_password_store_finish, &timed_out);
    }
    if (timed_out) {
        // Said where it can be read when the windows are gone (at the end).
        std::fprintf(stderr,
                     "talvo-gui: the HTTP proxy password was not %s the desktop's keyring: it did not answer within "
                     "%d seconds (the password is kept for this session only)\n",
                     pw.empty() ? "removed from" : "stored in", kStoreWaitMs / 1000);
    }
    return ok;
#else
    return false;
#endif
}

std::string lookup_proxy_password(const std::string& user, const std::string& host) {
    // A password known in this session wins and spares a call to the desktop. With no store the
    // same string is returned, empty if none was set.
    if (!session_password().empty() || !secret_service_available()) return session_password();
#ifdef TALVO_HAVE_LIBSECRET
    GError* err = nullptr;
    gchar* pw = secret_password_lookup_sync(proxy_schema(), nullptr, &err, "user", user.c_str(), "host",
                                            host.c_str(), nullptr);
    // Null covers both no match and an error; the caller sees an empty password in either case.
    // The text is copied before libsecret's own free function releases it.
    std::string out = pw ? pw : "";
    if (pw) secret_password_free(pw);
    if (err) g_error_free(err);
    return out;
#else
    return {};
#endif
}

// --- the store ---------------------------------------------------------------------------------------------
TVPreferencesObject* TVPreferencesObject::sharedInstance() {
    static TVPreferencesObject o;
    return &o;
}

void TVPreferencesObject::setupDefaults() {
    textwin::wi_default_colors(textwin::textwins.wins[0]);
    textwin::wi_default_colors(textwin::textwins.wins[1]);
    // The factory values are the initial values of a freshly made struct. They are copied field by
    // field, so what is not listed keeps its present value, as storeprefs.barflag does.
    const guiprefsdf d;
    gPrefs.autoOverwrite = d.autoOverwrite;
    gPrefs.bringToFront = d.bringToFront;
    gPrefs.nohelpwarn = d.nohelpwarn;
    gPrefs.multiBounce = d.multiBounce;
    gPrefs.playsnd = d.playsnd;
    gPrefs.notifyuser = d.notifyuser;
    gPrefs.showBrowser = d.showBrowser;
    gPrefs.te_auto_indent = d.te_auto_indent;
    gPrefs.te_autosave = d.te_autosave;
    gPrefs.te_tabsize = d.te_tabsize;
    const storeprefsdf s;
    storeprefs.update_query = s.update_query;
    storeprefs.update_prompt = s.update_prompt;
    storeprefs.update_interval = s.update_interval;
    // The running program uses these copies, and savePreferences reads them back. Left unchanged,
    // they would bring the old values into the next save.
    fileprefs.autoOverwrite = gPrefs.autoOverwrite;
    appstate.notifyuser = gPrefs.notifyuser;
    appstate.playsound = gPrefs.playsnd;
}

void TVPreferencesObject::readPreferences() {
    // The defaults come first because the reads below pass the present values as fallbacks: a key
    // absent from this file then gives the factory value, not one left over from the set before.
    setupDefaults();
    const int tab = getint("general", "tabcopy", storeprefs.barflag);
    // Only 1 to 3 is taken; a stored 7 leaves the present value as it is.
    if (tab >= 1 && tab <= 3) storeprefs.barflag = tab;
    gPrefs.autoOverwrite = getflag("general", "autoOverwrite", gPrefs.autoOverwrite);
    gPrefs.bringToFront = getflag("general", "bringToFront", gPrefs.bringToFront);
    gPrefs.notifyuser = getflag("set_w", "notifyuser", gPrefs.notifyuser);
    gPrefs.multiBounce = getflag("set_w", "multiBounce", gPrefs.multiBounce);
    gPrefs.playsnd = getflag("set_w", "playsnd", gPrefs.playsnd);
    storeprefs.update_query = getflag("set_w", "update_query", storeprefs.update_query);
    storeprefs.update_prompt = getflag("set_w", "update_prompt", storeprefs.update_prompt);
    // From 0 to 180 days is accepted, both ends included. A stored 200 is ignored and the factory
    // interval stays.
    if (const int days = getint("set_w", "update_interval", storeprefs.update_interval); days >= 0 && days <= 180)
        storeprefs.update_interval = days;
    fileprefs.autoOverwrite = gPrefs.autoOverwrite;
    appstate.notifyuser = gPrefs.notifyuser;
    appstate.playsound = gPrefs.playsnd;

    talvo::netsetdf& n = talvo::netset;
    const std::string host = getstr("internet", "httpproxyhost", n.httpproxyhost, 255);
    if (!host.empty()) talvo::sethttpproxyhost(host.c_str());
    // Tested after the host is set, since it looks at the host in use: a stored 1 with no host
    // gives 0. An empty host in the file does not clear one already set.
    n.usehttpproxy = getint("internet", "usehttpproxy", n.usehttpproxy) != 0 && !n.httpproxyhost.empty();
    const int port = getint("internet", "httpproxyport", n.httpproxyport);
    talvo::sethttpproxyport(port > 0 ? port : 0);
    // The host and the user have to be in place before the password is handled, because the secret
    // store finds it by these two.
    talvo::sethttpproxyuser(getstr("internet", "httpproxyuser", n.httpproxyuser, 255).c_str());
    // An old scrambled password is read once, moved to the secret store
    // (or this session) and removed from the file.
    char old[173] = {};
    talvo::prefget(prefH(), "internet", "httpproxy_pw", "", old, sizeof old);
    if (old[0] != '\0') {
        char pw[81] = {};
        // A value that cannot be decoded becomes an empty password, so the program goes on without
        // one.
        if (talvo::pfdecrypt(pw, old) != 0) pw[0] = '\0';
        talvo::sethttpproxypw(pw);
        store_proxy_password(n.httpproxyuser, n.httpproxyhost, pw);
        talvo::prefdel(prefH(), "internet", "httpproxy_pw");
    } else {
        talvo::sethttpproxypw(lookup_proxy_password(n.httpproxyuser, n.httpproxyhost).c_str());
    }
    // Last of the proxy settings, as it needs both the user and the password. A stored 1 with no
    // password found gives 0.
    n.usehttpproxyauth = getint("internet", "usehttpproxyauth", n.usehttpproxyauth) != 0 &&
                         !n.httpproxyuser.empty() && !n.httpproxypw.empty();
    gPrefs.showBrowser = getflag("Graph", "showBrowser", gPrefs.showBrowser);
    for (int w = 0; w < 2; ++w) {
        textwin::wi_open_colors(textwin::textwins.wins[w]);
        textwin::wi_copyscheme(textwin::textwins.wins[w]);
    }
}

void TVPreferencesObject::savePreferences() {
    // The opposite of the copying at the end of setupDefaults: these three can have changed in the
    // running program, so the live values are fetched before anything is written.
    gPrefs.autoOverwrite = fileprefs.autoOverwrite;
    gPrefs.notifyuser = appstate.notifyuser;
    gPrefs.playsnd = appstate.playsound;
    putint("general", "tabcopy", storeprefs.barflag);
    putint("general", "autoOverwrite", gPrefs.autoOverwrite);
    putint("general", "bringToFront", gPrefs.bringToFront);
    // Only a lone carriage return is stored as 0; any other line end is stored as 1.
    putint("set_w", "eolchar", std::strcmp(talvo::eolchar, "\r") != 0 ? 1 : 0);
    putint("set_w", "notifyuser", gPrefs.notifyuser);
    putint("set_w", "multiBounce", gPrefs.multiBounce);
    putint("set_w", "playsnd", gPrefs.playsnd);
    const talvo::netsetdf& n = talvo::netset;
    putint("internet", "usehttpproxy", n.usehttpproxy);
    putstr("internet", "httpproxyhost", n.httpproxyhost);
    putint("internet", "httpproxyport", n.httpproxyport);
    putint("internet", "usehttpproxyauth", n.usehttpproxyauth);
    putstr("internet", "httpproxyuser", n.httpproxyuser);
    // The password goes to the secret store, never into the file.
    store_proxy_password(n.httpproxyuser, n.httpproxyhost, n.httpproxypw);
    // Left in the file, the old key would be taken by the next readPreferences in preference to
    // the secret store.
    talvo::prefdel(prefH(), "internet", "httpproxy_pw");
    for (TVWindowController* c : appstate.controllers) c->savePreferences();
    for (const prefclientdf& c : preference_clients())
        if (c.savePreferences) c.savePreferences();
    putint("Graph", "showBrowser", gPrefs.showBrowser);
    textwin::wi_save_colors(textwin::textwins.wins[0]);
    textwin::wi_save_colors(textwin::textwins.wins[1]);
    save_recentfiles(&hMenuOpenRecent(), "Recent_Files");
    // Brought into range just before it is written: 365 is saved as 7, since readPreferences would
    // reject a number above 180.
    if (storeprefs.update_interval > 180) storeprefs.update_interval = 7;
    putint("set_w", "update_query", storeprefs.update_query);
    putint("set_w", "update_prompt", storeprefs.update_prompt);
    putint("set_w", "update_interval", storeprefs.update_interval);
}

// --- sets -------------------------------------------------------------------------------------------------
int TVPreferencesObject::readPreferenceFile(const std::string& path, std::string* why) {
    // On failure open_set has already opened the default file again, so returning at once leaves
    // the store usable.
    if (!open_set(path, true, why)) return 1;
    talvo::sprefs_load();
    readPreferences();
    windows_read();
    // The set is closed before the windows are laid out and the default file opened after. False
    // means the settings just read are applied, not the factory ones.
    talvo::close_prefs();
    resetWindowsUsingDefaults(false);
    talvo::open_prefs();
    return 0;
}

int TVPreferencesObject::savePreferenceFile(const std::string& path, std::string* why) {
    if (!open_set(path, false, why)) return 1;
    savePreferences();
    talvo::sprefs_save();
    // The result is kept, not returned at once: whether or not the write succeeds, the set must be
    // closed, the menu rebuilt so that a new set shows, and the default file opened again.
    const int rc = talvo::write_prefs();
    talvo::close_prefs();
    populatePreferencesMenu();
    talvo::open_prefs();
    if (rc != 0 && why) *why = "the file cannot be written";
    return rc != 0 ? 1 : 0;
}

// Callers append a file name directly to the folder, so it has to end in a slash.
bool preferences_folder(std::string& out) { return talvo::get_prefs_path(out) == 0; }

int save_prefs(const char* folder, const char* name) {
    std::string dir;
    // A null or empty folder means the preference folder. "/tmp/x" with "mine" gives
    // "/tmp/x/mine.rc"; the slash is added only when it is missing.
    if (folder && *folder) {
        dir = folder;
        if (dir.back() != '/') dir += '/';
    } else if (!preferences_folder(dir)) {
        return 1;
    }
    return TVPreferencesObject::sharedInstance()->savePreferenceFile(dir + (name ? name : "") + ".rc");
}

int load_prefs(const char* name) {
    std::string dir;
    // Unlike save_prefs this takes no folder, so only sets in the preference folder can be loaded
    // by name. No reason is passed back, only a non-zero result.
    if (!preferences_folder(dir)) return 1;
    return TVPreferencesObject::sharedInstance()->readPreferenceFile(dir + (name ? name : "") + ".rc");
}

tvkit::menu& TVPreferencesObject::preferencesMenu() {
    static std::unique_ptr<tvkit::menu> m;
    if (m) return *m;
    m = std::make_unique<tvkit::menu>("Preferences");
    // The Preferences window on each of its panes.
    m->add({"General...", "openPreferences:", 0, ",", true, false});
    // The tag is the number of the pane and goes unchanged to runWithPreferenceIndex.
    m->add({"Graph...", "openPreferences:", 1, "", true, false});
    m->add({"Window...", "openPreferences:", 2, "", true, false});
    m->add({"Internet...", "openPreferences:", 3, "", true, false});
    m->add_separator();
    m->add({"Save Preferences...", "savePreferencesAction:", 0, "", true, false});
    m->add({"Open Preferences...", "openPreferencesAction:", 0, "", true, false});
    m->add_separator();
    m->add({"Restore Default Windowing...", "restoreDefaultWindowingAction:", 0, "", true, false});
    m->add({"Restore Defaults...", "restoreDefaultsAction:", 0, "", true, false});
    m->validate = [](const tvkit::menu_item&) { return !is_talvo_modal(); };
    // The sets' items share one selector and tag 0, so the title alone tells which set was chosen.
    m->perform = [](tvkit::menu_item& it) {
        TVPreferencesObject* o = sharedInstance();
        const std::string& s = it.selector;
        if (s == "openPreferences:") TVPrefsWindowController::sharedInstance()->runWithPreferenceIndex(it.tag);
        else if (s == "savePreferencesAction:") o->savePreferencesAction();
        else if (s == "openPreferencesAction:") o->openPreferencesAction();
        else if (s == "restoreDefaultWindowingAction:") o->restoreDefaultWindowingAction();
        else if (s == "restoreDefaultsAction:") o->restoreDefaultsAction();
        else if (s == "openPreferencesItemAction:") o->openPreferencesItemAction(it.title);
    };
    return *m;
}

void TVPreferencesObject::populatePreferencesMenu() {
    tvkit::menu& m = preferencesMenu();
    // Empties the part between the fixed items. With 13 items, positions 8 to 10 go and the ten
    // fixed ones stay. Rebuilding from nothing each time keeps sets from being listed twice.
    if (m.items.size() > kLeadingItems + kTrailingItems)
        m.items.erase(m.items.begin() + kLeadingItems, m.items.end() - kTrailingItems);
    std::string dir;
    if (!preferences_folder(dir)) return;
    talvo::tvdirdf d;
    if (talvo::tv_dir_open(&d, dir.c_str()) != 0) return;
    // Closes the folder on every way out of the function from here on.
    talvo::tv_dir_guard close(d);
    std::size_t at = kLeadingItems;
    // Inserting at a growing position keeps the sets in the order the folder yields them and
    // pushes the two Restore items down behind them.
    for (talvo::tvdirent e; talvo::tv_dir_next(&d, talvo::kDirEntFile, &e) == 0;) {
        const std::string name = e.name;
        // Fewer than four characters cannot hold a name and the ending, so a file called just
        // ".rc" is left out. "wide.rc" is listed as "wide".
        if (name.size() < 4 || name.compare(name.size() - 3, 3, ".rc") != 0) continue;
        m.items.insert(m.items.begin() + static_cast<std::ptrdiff_t>(at++),
                       tvkit::menu_item{name.substr(0, name.size() - 3), "openPreferencesItemAction:", 0, "",
                                        true, false});
    }
}

void TVPreferencesObject::openPreferencesItemAction(const std::string& title) {
    std::string dir;
    if (!preferences_folder(dir)) return;
    // Puts back the folder and the ending that populatePreferencesMenu took off, so the title must
    // be exactly the file's name without ".rc".
    const std::string path = dir + title + ".rc";
    std::string why;
    if (readPreferenceFile(path, &why) != 0) alert_failure("Unable to open preferences.", path, why);
}

void TVPreferencesObject::savePreferencesAction() {
    std::string dir;
    if (!preferences_folder(dir)) return;
    tvkit::save_panel p;
    p.title = "Save Preferences";
    p.folder = dir;
    p.name = "Untitled";
    p.types = {{"Preferences (*.rc)", "*.rc"}};
    if (!tvkit::run_save_panel(p)) return;
    std::string why;
    if (savePreferenceFile(p.path, &why) != 0) alert_failure("Unable to save preferences.", p.path, why);
}

void TVPreferencesObject::openPreferencesAction() {
    tvkit::open_panel p;
    p.title = "Open Preferences";
    p.types = {"rc"};
    if (!tvkit::run_open_panel(p) || p.paths.empty()) return;
    std::string why;
    if (readPreferenceFile(p.paths[0], &why) != 0) alert_failure("Unable to open preferences.", p.paths[0], why);
}

// --- factory settings ---------------------------------------------------------------------------------------
void TVPreferencesObject::restoreDefaultsAction() {
    // The question answers true for No.
    if (!TVAlertPanels::sharedInstance().bigalert(
            kAlertAsk, "Are you sure you want to restore all preferences to their defaults?",
            "This will restore all Talvo settings and window preferences to their factory settings."))
        restoreDefaults();
}

void TVPreferencesObject::restoreDefaultWindowingAction() {
    // As above, true means No, so the reset runs on false. Only the windows are reset; the general
    // and proxy settings stay.
    if (!TVAlertPanels::sharedInstance().bigalert(
            kAlertAsk, "Are you sure you want to restore window preferences to their defaults?",
            "This will restore all visual window settings and locations to their factory settings."))
        resetWindowsUsingDefaults(true);
}

void TVPreferencesObject::restoreDefaults() {
    // The settings are put back before the windows, which are then set up and redrawn from them.
    talvo::sprefs_reinit();
    setupDefaults();
    resetWindowsUsingDefaults(true);
}

void TVPreferencesObject::resetWindowsUsingDefaults(bool flag) {
    // With true each controller first takes its factory settings and then applies them; with false
    // it applies those it has. Graph windows take part only with true, while the clients are
    // handed the flag and decide for themselves.
    for (TVWindowController* c : appstate.controllers) {
        if (flag) c->setupDefaults();
        c->applyWindowSettings();
    }
    textwin::TVViewerWindowController::resetUsingDefaults(flag);
    if (flag) graphwin::TVGraphWindowController::resetUsingDefaults();
    for (const prefclientdf& c : preference_clients())
        if (c.resetUsingDefaults) c.resetUsingDefaults(flag);
}

void TVPreferencesObject::awakeFromNib() { populatePreferencesMenu(); }

// --- script steps and installation -------------------------------------------------------------------------
bool prefstore_script_step(const std::string& step) {
    static const std::string dump = "@dump menu prefsets ", choose = "@menuitem prefsets ";
    tvkit::menu& m = TVPreferencesObject::sharedInstance()->preferencesMenu();
    if (step.rfind(dump, 0) == 0) return tvkit::dump_menu(m, step.substr(dump.size()));
    if (step.rfind(choose, 0) != 0) return false;
    const std::string title = step.substr(choose.size());
    // The title is looked for before it is activated, to tell two cases apart: an unknown title
    // returns false so that another handler may try the step, while a disabled item is logged and
    // counts as handled.
    for (const tvkit::menu_item& it : m.items)
        if (it.title == title) {
            if (!m.activate(title)) tvkit::log_line("script.log", "menu prefsets " + title + ": disabled");
            return true;
        }
    return false;
}

void install_preference_store(tvkit::script_runner* script) {
    install_recent_files();
    install_user_menus();
    TVPreferencesObject::sharedInstance()->awakeFromNib();
    // The Results window: its font, colours and frame.
    add_preference_client({"Results",
                           [] {
                               if (auto* r = textwin::TVResultsWindowController::sharedInstance()) r->readPreferences();
                           },
                           [] {
                               if (auto* r = textwin::TVResultsWindowController::sharedInstance()) r->savePreferences();
                           },
                           [](bool flag) {
                               auto* r = textwin::TVResultsWindowController::sharedInstance();
                               if (!r || !flag) return;
                               // Reached only for a factory reset with the Results window present.
                               // After a set is loaded the flag is false and this client does
                               // nothing.
                               r->window().set_content_rect(first_start_results_content());
                               textwin::wi_copyscheme(textwin::textwins.wins[0]);
                               r->queueRefresh();
                           }});
    // No reset callback is given, because resetWindowsUsingDefaults calls the Viewer's own
    // directly and a second one would do the work twice.
    add_preference_client({"Viewer", [] { textwin::TVViewerWindowController::readPreferences(); },
                           [] { textwin::TVViewerWindowController::savePreferences(); }, nullptr});
    // Once the engine is up (its start-up resets the proxy settings) and
    // the Results window with it: the GUI's settings are read, the menu
    // files read and the User menu joins the Results window.
    tvkit::add_idle_hook([] {
        // The hook may run many times before the engine and the window are both there. done is set
        // only then, and before the reading starts, so a nested idle pass cannot start it again.
        static bool done = false;
        if (done || !appstate.talvoisup) return;
        auto* r = textwin::TVResultsWindowController::sharedInstance();
        if (!r) return;
        done = true;
        TVPreferencesObject::readPreferences();
        maketalvomenus();
        // Open Recent and the preference sets are the File menu's submenus.
        r->window().add_menu(TVUserMenuController::sharedInstance().hMenuUser()->kit());
    });
    if (script) {
        // The earlier handler is copied before script->extra is replaced. Calling script->extra
        // from inside the new one would call itself without end. The new handlers are asked first
        // and the earlier one gets the steps they leave.
        auto prev = script->extra;
        script->extra = [prev](const std::string& s) {
            if (recentfiles_script_step(s) || usermenus_script_step(s) || prefstore_script_step(s)) return true;
            return prev && prev(s);
        };
    }
}

}  // namespace talvo::gui
